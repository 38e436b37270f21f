// AXUIElement of the simulated desktop: application elements and the attributes they answer.
#include <optional>
#include <utility>

#include "accessibility/ax_attribute_names.h"
#include "accessibility/ax_element_text.h"
#include "accessibility/ax_messaging.h"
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
constexpr char kSetAttribute[] = "AXUIElementSetAttributeValue";
constexpr char kIsSettable[] = "AXUIElementIsAttributeSettable";
constexpr std::u16string_view kFocusedElement = u"AXFocusedUIElement";
constexpr std::u16string_view kManualAccessibility = u"AXManualAccessibility";
constexpr std::u16string_view kEnhancedUserInterface = u"AXEnhancedUserInterface";
constexpr std::u16string_view kFocusedApplication = u"AXFocusedApplication";

// What a secure text field gives for its value: the bullets it shows, one for each character
// (a surrogate pair is one). AXRoleConstants.h describes kAXSecureTextFieldSubrole as a field
// that "displays the user's input as a series of bullets", NSSecureTextFieldCell keeps its text
// from being copied, and WebKit answers for a password input with the text it renders, which is
// the masked text.
std::u16string Bullets(std::u16string_view text) {
  std::u16string bullets;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool pair =
        i + 1 < text.size() && (text[i] & 0xFC00) == 0xD800 && (text[i + 1] & 0xFC00) == 0xDC00;
    if (pair) ++i;
    bullets.push_back(u'\u2022');
  }
  return bullets;
}

std::string CallLabel(const char* operation, const __AXUIElement* element,
                      std::u16string_view attribute) {
  return std::string(operation) + " " +
         (element != nullptr ? ElementLabel(element->pid, element->element) : "?") + " " +
         ToUtf8(attribute);
}

// What an attribute holds: another element, a text, or another plain value.
struct Answer {
  std::optional<int> element;  // 0: the application element
  std::optional<pid_t> pid;    // the element's application, when not the asked element's
  // A text is put into its string's storage while the world is locked, in one pass over the
  // field's text; the string is made around it afterwards, as making it takes the registry.
  std::optional<StringStorage> text;
  ElementValue value;
};

// Caller holds the world lock.
AXError Resolve(World& world, const __AXUIElement& element, std::u16string_view attribute,
                Answer* answer) {
  if (!world.trusted) return kAXErrorAPIDisabled;
  if (element.element == kSystemWideElement) {
    // The system answers for the application that has keyboard focus, whichever is frontmost
    // (AXUIElement.h: "finding the focused accessibility object regardless of which application
    // is currently active"); that application is not messaged, so a hung one is still named.
    if (attribute != kFocusedApplication) return kAXErrorAttributeUnsupported;
    const pid_t key = KeyFocusPid(world);
    if (FindApplication(world, key) == nullptr) return kAXErrorNoValue;
    answer->pid = key;
    answer->element = 0;
    return kAXErrorSuccess;
  }
  ApplicationRecord* application;
  ElementRecord* record;
  AXError reached = Reach(world, element, kCopyAttribute, attribute, &application, &record);
  if (reached != kAXErrorSuccess) return reached;
  if (record == nullptr) {
    if (attribute != kFocusedElement) return kAXErrorAttributeUnsupported;
    // Chromium keeps its tree to itself until asked for it.
    if (application->application.manualAccessibility && !application->manualAccessibilityOn) {
      return kAXErrorNoValue;
    }
    if (application->application.enhancedUserInterface &&
        application->enhancedUserInterface != std::optional<bool>(true)) {
      return kAXErrorNoValue;
    }
    ElementRecord* focused = FindElement(world, application->focusedElement);
    if (focused == nullptr || focused->gone) return kAXErrorNoValue;
    answer->element = application->focusedElement;
    return kAXErrorSuccess;
  }
  if (attribute == kParentAttribute) {
    answer->element = record->parent;
    return kAXErrorSuccess;
  }
  if (attribute == kSubroleAttribute || attribute == kRoleAttribute) {
    const std::optional<std::u16string>& text =
        attribute == kRoleAttribute ? record->role : record->subrole;
    if (!text) return kAXErrorNoValue;
    answer->text.emplace(*text);
    return kAXErrorSuccess;
  }
  if (attribute == kNumberOfCharactersAttribute) {
    CFIndex count;
    AXError read = CountCharacters(*record, &count);
    if (read == kAXErrorSuccess) answer->value = ElementValue::Number(static_cast<double>(count));
    return read;
  }
  if (attribute == kSelectedTextAttribute) {
    std::u16string selected;
    AXError read = ReadSelectedText(*record, &selected);
    if (read == kAXErrorSuccess) answer->text.emplace(std::move(selected));
    return read;
  }
  const ElementValue* value;
  if (attribute == kValueAttribute) {
    value = &record->value;
  } else if (attribute == kSelectedRangeAttribute) {
    value = &record->selectedRange;
  } else {
    return kAXErrorAttributeUnsupported;
  }
  if (value->kind == ElementValue::Kind::kNone) return kAXErrorNoValue;
  if (value->kind == ElementValue::Kind::kText && value == &record->value &&
      record->subrole == kSecureTextFieldSubrole) {
    answer->text.emplace(Bullets(value->text));
  } else if (value->kind == ElementValue::Kind::kText) {
    answer->text.emplace(value->text);
  } else {
    answer->value = *value;
  }
  return kAXErrorSuccess;
}

// Caller holds the world lock. Whether a client may set the attribute, as the element's
// application answers accessibilityIsAttributeSettable:.
AXError ResolveSettable(World& world, const __AXUIElement& element, std::u16string_view attribute,
                        bool* settable) {
  if (!world.trusted) return kAXErrorAPIDisabled;
  if (element.element == kSystemWideElement) {
    if (attribute != kFocusedApplication) return kAXErrorAttributeUnsupported;
    *settable = false;
    return kAXErrorSuccess;
  }
  ApplicationRecord* application;
  ElementRecord* record;
  AXError reached = Reach(world, element, kIsSettable, attribute, &application, &record);
  if (reached != kAXErrorSuccess) return reached;
  if (record == nullptr) {
    if (attribute == kFocusedElement) {
      *settable = false;
    } else if (attribute == kEnhancedUserInterface ||
               (attribute == kManualAccessibility &&
                application->application.manualAccessibility)) {
      // Electron answers yes for "AXManualAccessibility" (electron/electron#38102).
      *settable = true;
    } else {
      return kAXErrorAttributeUnsupported;
    }
    return kAXErrorSuccess;
  }
  return ElementAttributeSettable(*record, attribute, settable);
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

AXUIElementRef AXUIElementCreateSystemWide(void) {
  if (sim::Tracing()) sim::TraceCall("AXUIElementCreateSystemWide");
  return sim::NewElementRef(0, sim::kSystemWideElement);
}

AXError AXUIElementGetPid(AXUIElementRef element, pid_t* pid) {
  constexpr char kOperation[] = "AXUIElementGetPid";
  auto* object = sim::As<__AXUIElement>(element, sim::kTypeAXUIElement, kOperation);
  if (object == nullptr || pid == nullptr) return kAXErrorIllegalArgument;
  // The pid travels in the reference itself: no application is messaged.
  *pid = object->pid;
  return kAXErrorSuccess;
}

AXError AXUIElementCopyAttributeValue(AXUIElementRef element, CFStringRef attribute,
                                      CFTypeRef* value) {
  auto* object = sim::As<__AXUIElement>(element, sim::kTypeAXUIElement, sim::kCopyAttribute);
  std::u16string_view name;
  bool named = sim::StringText(attribute, sim::kCopyAttribute, &name);
  if (sim::Tracing()) sim::TraceCall(sim::CallLabel(sim::kCopyAttribute, object, name));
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
  if (answer.element) {
    *value = sim::NewElementRef(answer.pid.value_or(object->pid), *answer.element);
  } else if (answer.text) {
    *value = sim::NewString(std::move(*answer.text));
  } else {
    *value = sim::NewValueObject(answer.value);
  }
  return kAXErrorSuccess;
}

AXError AXUIElementSetAttributeValue(AXUIElementRef element, CFStringRef attribute,
                                     CFTypeRef value) {
  auto* object = sim::As<__AXUIElement>(element, sim::kTypeAXUIElement, sim::kSetAttribute);
  std::u16string_view name;
  bool named = sim::StringText(attribute, sim::kSetAttribute, &name);
  if (sim::Tracing()) sim::TraceCall(sim::CallLabel(sim::kSetAttribute, object, name));
  if (object == nullptr || !named || value == nullptr) return kAXErrorIllegalArgument;
  sim::Failure failure;
  if (sim::TakeFailure(sim::kSetAttribute, kAXErrorCannotComplete, &failure, name)) {
    return static_cast<AXError>(failure.result);
  }
  const bool boolean = CFGetTypeID(value) == CFBooleanGetTypeID();
  const sim::AttributeWrite write = sim::ReadAttributeWrite(value);

  bool textChanged = false;
  {
    auto lock = sim::LockWorld();
    sim::World& world = sim::TheWorld();
    if (!world.trusted) return kAXErrorAPIDisabled;
    sim::ApplicationRecord* application;
    sim::ElementRecord* record;
    AXError reached = sim::Reach(world, *object, sim::kSetAttribute, name, &application, &record);
    if (reached != kAXErrorSuccess) return reached;
    if (record != nullptr) {
      AXError result = sim::WriteElementAttribute(*application, record, name, write, &textChanged);
      if (result != kAXErrorSuccess || !textChanged) return result;
    } else {
      // The settable attributes of application elements: VoiceOver's
      // "AXEnhancedUserInterface", which every application takes (AppKit keeps it for any client
      // to read back) and Chromium's browser watches for, and "AXManualAccessibility", which
      // only applications built on Chromium or Electron know.
      const bool on = value == static_cast<CFTypeRef>(kCFBooleanTrue);
      if (name == sim::kEnhancedUserInterface) {
        if (!boolean) return kAXErrorIllegalArgument;
        application->enhancedUserInterface = on;
        return kAXErrorSuccess;
      }
      if (name != sim::kManualAccessibility || !application->application.manualAccessibility) {
        return kAXErrorAttributeUnsupported;
      }
      if (!boolean) return kAXErrorIllegalArgument;
      application->manualAccessibilityOn = on;
      return kAXErrorSuccess;
    }
  }
  // Announced outside the world lock, on the same elements as a typed change.
  sim::PostValueChanged(object->pid, object->element);
  return kAXErrorSuccess;
}

AXError AXUIElementIsAttributeSettable(AXUIElementRef element, CFStringRef attribute,
                                       Boolean* settable) {
  auto* object = sim::As<__AXUIElement>(element, sim::kTypeAXUIElement, sim::kIsSettable);
  std::u16string_view name;
  bool named = sim::StringText(attribute, sim::kIsSettable, &name);
  if (sim::Tracing()) sim::TraceCall(sim::CallLabel(sim::kIsSettable, object, name));
  if (object == nullptr || !named || settable == nullptr) return kAXErrorIllegalArgument;
  sim::Failure failure;
  if (sim::TakeFailure(sim::kIsSettable, kAXErrorCannotComplete, &failure, name)) {
    return static_cast<AXError>(failure.result);
  }
  bool answer = false;
  AXError result;
  {
    auto lock = sim::LockWorld();
    result = sim::ResolveSettable(sim::TheWorld(), *object, name, &answer);
  }
  if (result == kAXErrorSuccess) *settable = answer;
  return result;
}

}  // extern "C"
