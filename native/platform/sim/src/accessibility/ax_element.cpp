// AXUIElement of the simulated desktop: application elements and the attributes they answer.
#include "accessibility/ax_objects.h"
#include "core_foundation/cf_values.h"
#include "instrumentation/call_trace.h"
#include "instrumentation/failure_injection.h"
#include "world/world.h"

bool __AXUIElement::Equals(const Object& other) const {
  const auto& element = static_cast<const __AXUIElement&>(other);
  return pid == element.pid && this->element == element.element;
}

std::string __AXUIElement::Describe() const {
  return "AXUIElement " + sim::ElementLabel(pid, element);
}

namespace sim {
namespace {

constexpr char kCopyAttribute[] = "AXUIElementCopyAttributeValue";
constexpr std::u16string_view kFocusedElement = u"AXFocusedUIElement";
constexpr std::u16string_view kValue = u"AXValue";
constexpr std::u16string_view kSelectedRange = u"AXSelectedTextRange";

// What an attribute holds: another element, or a plain value.
struct Answer {
  int element = 0;
  ElementValue value;
};

// Caller holds the world lock.
AXError Resolve(World& world, const __AXUIElement& element, std::u16string_view attribute,
                Answer* answer) {
  if (!world.trusted) return kAXErrorAPIDisabled;
  ApplicationRecord* application = FindApplication(world, element.pid);
  if (element.element == 0) {
    if (application == nullptr) return kAXErrorCannotComplete;
    if (attribute != kFocusedElement) return kAXErrorAttributeUnsupported;
    ElementRecord* focused = FindElement(world, application->focusedElement);
    if (focused == nullptr || focused->gone) return kAXErrorNoValue;
    answer->element = application->focusedElement;
    return kAXErrorSuccess;
  }
  ElementRecord* record = FindElement(world, element.element);
  if (application == nullptr || record == nullptr || record->gone || record->pid != element.pid) {
    return kAXErrorInvalidUIElement;
  }
  if (attribute == kValue) {
    answer->value = record->value;
  } else if (attribute == kSelectedRange) {
    answer->value = record->selectedRange;
  } else {
    return kAXErrorAttributeUnsupported;
  }
  return answer->value.kind == ElementValue::Kind::kNone ? kAXErrorNoValue : kAXErrorSuccess;
}

}  // namespace

AXUIElementRef NewElementRef(pid_t pid, int element) {
  return Adopt(new __AXUIElement(pid, element));
}

}  // namespace sim

extern "C" {

CFTypeID AXUIElementGetTypeID(void) { return sim::kTypeAXUIElement; }

AXUIElementRef AXUIElementCreateApplication(pid_t pid) {
  if (sim::Tracing()) sim::TraceCall("AXUIElementCreateApplication " + std::to_string(pid));
  sim::Failure failure;
  if (sim::TakeFailure("AXUIElementCreateApplication", 0, &failure)) return nullptr;
  // As on the platform, the element is made whether or not the process runs; calls on it fail.
  return sim::NewElementRef(pid, 0);
}

AXError AXUIElementCopyAttributeValue(AXUIElementRef element, CFStringRef attribute,
                                      CFTypeRef* value) {
  auto* object = sim::As<__AXUIElement>(element, sim::kTypeAXUIElement, sim::kCopyAttribute);
  std::u16string_view name;
  bool named = sim::StringText(attribute, sim::kCopyAttribute, &name);
  if (sim::Tracing()) {
    sim::TraceCall(std::string(sim::kCopyAttribute) + " " +
                   (object != nullptr ? sim::ElementLabel(object->pid, object->element) : "?") +
                   " " + sim::ToUtf8(name));
  }
  if (object == nullptr || !named || value == nullptr) return kAXErrorIllegalArgument;

  sim::Failure failure;
  if (sim::TakeFailure(sim::kCopyAttribute, kAXErrorCannotComplete, &failure, name)) {
    // Whatever comes back with a failure must be released and never used.
    if (failure.withValue) *value = sim::NewString(u"value returned with a failure");
    return static_cast<AXError>(failure.result);
  }

  sim::Answer answer;
  AXError result;
  {
    auto lock = sim::LockWorld();
    result = sim::Resolve(sim::TheWorld(), *object, name, &answer);
  }
  if (result != kAXErrorSuccess) return result;
  *value = answer.element != 0 ? sim::NewElementRef(object->pid, answer.element)
                               : sim::NewValueObject(answer.value);
  return kAXErrorSuccess;
}

}  // extern "C"
