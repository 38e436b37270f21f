// The parameterized attributes of the simulated desktop's elements: the text suite's
// "AXStringForRange" and "AXBoundsForRange", which a text field answers for a range of its text.
//
// How they fail follows AXUIElement.h and the applications that answer them: an element without
// them gives kAXErrorParameterizedAttributeUnsupported; a parameter that is not an AXValue holding
// a CFRange is an illegal argument (a client passing a bare structure gets
// kAXErrorIllegalArgument, tmandry/AXSwift#44); a range that reaches past the text has no value,
// as WebKit answers it with a null string (doAXStringForRange: "if (range.start + range.length >
// text.length()) return String()"), which the client receives as kAXErrorNoValue; and a password
// field gives no string for any range (doAXStringForRange: "if (isPasswordField()) return
// String()"), only bounds.
#include <optional>
#include <string>
#include <utility>

#include "accessibility/ax_attribute_names.h"
#include "accessibility/ax_element_text.h"
#include "accessibility/ax_messaging.h"
#include "accessibility/ax_objects.h"
#include "core_foundation/cf_values.h"
#include "instrumentation/call_trace.h"
#include "instrumentation/failure_injection.h"
#include "world/text_layout.h"
#include "world/world.h"

namespace sim {
namespace {

constexpr char kCopyNames[] = "AXUIElementCopyParameterizedAttributeNames";
constexpr char kCopyValue[] = "AXUIElementCopyParameterizedAttributeValue";

// The range an AXValue parameter holds, read before the world is locked.
std::optional<CFRange> RangeParameter(CFTypeRef parameter) {
  CFRange range = {0, 0};
  if (parameter == nullptr || CFGetTypeID(parameter) != AXValueGetTypeID() ||
      !AXValueGetValue(static_cast<AXValueRef>(parameter), kAXValueTypeCFRange, &range)) {
    return std::nullopt;
  }
  return range;
}

std::string Label(const char* operation, const __AXUIElement* element,
                  std::u16string_view attribute, const std::optional<CFRange>& range) {
  std::string label = std::string(operation) + " " +
                      (element != nullptr ? ElementLabel(element->pid, element->element) : "?");
  if (!attribute.empty()) label += " " + ToUtf8(attribute);
  if (range) {
    label += " " + std::to_string(range->location) + "," + std::to_string(range->length);
  }
  return label;
}

// Caller holds the world lock. The element's record, once its application answered; null with
// kAXErrorSuccess for the application element or the system-wide one, which have no text.
AXError ReachText(World& world, const __AXUIElement& element, const char* operation,
                  std::u16string_view attribute, ElementRecord** record) {
  *record = nullptr;
  if (!world.trusted) return kAXErrorAPIDisabled;
  if (element.element == kSystemWideElement) return kAXErrorSuccess;
  ApplicationRecord* application;
  return Reach(world, element, operation, attribute, &application, record);
}

// What a call answers: a string's storage, or a rectangle.
struct Answer {
  std::optional<StringStorage> text;
  CGRect bounds = {};
};

// Caller holds the world lock.
AXError Resolve(const ElementRecord& record, std::u16string_view attribute,
                const std::optional<CFRange>& range, Answer* answer) {
  const bool known = attribute == kStringForRangeAttribute || attribute == kBoundsForRangeAttribute;
  if (!known || !AnswersTextSuite(record)) return kAXErrorParameterizedAttributeUnsupported;
  if (!range) return kAXErrorIllegalArgument;
  const std::u16string& text = record.value.text;
  const auto size = static_cast<CFIndex>(text.size());
  if (range->location < 0 || range->length < 0 || range->location > size ||
      range->length > size - range->location) {
    return kAXErrorNoValue;
  }
  const bool secure = record.subrole == kSecureTextFieldSubrole;
  if (attribute == kStringForRangeAttribute) {
    if (secure) return kAXErrorNoValue;
    answer->text.emplace(std::u16string_view(text).substr(static_cast<std::size_t>(range->location),
                                                          static_cast<std::size_t>(range->length)));
    return kAXErrorSuccess;
  }
  const TextSuite& suite = record.textSuite;
  answer->bounds = TextBounds(text, CGPoint{suite.x, suite.y}, *range, suite.caretBounds);
  return kAXErrorSuccess;
}

}  // namespace
}  // namespace sim

extern "C" {

AXError AXUIElementCopyParameterizedAttributeNames(AXUIElementRef element, CFArrayRef* names) {
  auto* object = sim::As<__AXUIElement>(element, sim::kTypeAXUIElement, sim::kCopyNames);
  if (sim::Tracing()) sim::TraceCall(sim::Label(sim::kCopyNames, object, {}, std::nullopt));
  if (object == nullptr || names == nullptr) return kAXErrorIllegalArgument;
  sim::Failure failure;
  if (sim::TakeFailure(sim::kCopyNames, kAXErrorCannotComplete, &failure)) {
    return static_cast<AXError>(failure.result);
  }
  bool textSuite = false;
  {
    auto lock = sim::LockWorld();
    sim::ElementRecord* record;
    AXError reached = sim::ReachText(sim::TheWorld(), *object, sim::kCopyNames, {}, &record);
    if (reached != kAXErrorSuccess) return reached;
    textSuite = record != nullptr && sim::AnswersTextSuite(*record);
  }
  // Made once the world is let go, as every object is.
  const void* listed[] = {CFSTR("AXStringForRange"), CFSTR("AXBoundsForRange")};
  *names = CFArrayCreate(nullptr, listed, textSuite ? 2 : 0, &kCFTypeArrayCallBacks);
  return kAXErrorSuccess;
}

AXError AXUIElementCopyParameterizedAttributeValue(AXUIElementRef element,
                                                   CFStringRef parameterizedAttribute,
                                                   CFTypeRef parameter, CFTypeRef* result) {
  auto* object = sim::As<__AXUIElement>(element, sim::kTypeAXUIElement, sim::kCopyValue);
  std::u16string_view name;
  bool named = sim::StringText(parameterizedAttribute, sim::kCopyValue, &name);
  const std::optional<CFRange> range = sim::RangeParameter(parameter);
  if (sim::Tracing()) sim::TraceCall(sim::Label(sim::kCopyValue, object, name, range));
  if (object == nullptr || !named || parameter == nullptr || result == nullptr) {
    return kAXErrorIllegalArgument;
  }
  sim::Failure failure;
  if (sim::TakeFailure(sim::kCopyValue, kAXErrorCannotComplete, &failure, name)) {
    // Whatever comes back with a failure must be released and never used.
    if (failure.withValue) *result = sim::NewString(u"value returned with a failure");
    return static_cast<AXError>(failure.result);
  }
  sim::Answer answer;
  {
    auto lock = sim::LockWorld();
    sim::ElementRecord* record;
    AXError reached = sim::ReachText(sim::TheWorld(), *object, sim::kCopyValue, name, &record);
    if (reached != kAXErrorSuccess) return reached;
    if (record == nullptr) return kAXErrorParameterizedAttributeUnsupported;
    AXError resolved = sim::Resolve(*record, name, range, &answer);
    if (resolved != kAXErrorSuccess) return resolved;
  }
  if (answer.text) {
    *result = sim::NewString(std::move(*answer.text));
  } else {
    *result = AXValueCreate(kAXValueTypeCGRect, &answer.bounds);
  }
  return kAXErrorSuccess;
}

}  // extern "C"
