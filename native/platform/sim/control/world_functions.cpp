// Setting up and driving the simulated world.
#include <optional>
#include <string>

#include "arguments.h"
#include "functions.h"
#include "sim/desktop.h"
#include "sim/keyboard_events.h"
#include "sim/run_loop.h"

namespace simcontrol {
namespace {

bool ReadPid(const Napi::CallbackInfo& info, size_t index, const char* what, pid_t* pid) {
  int64_t value;
  if (!ReadInteger(info.Env(), Argument(info, index), what, &value)) return false;
  *pid = static_cast<pid_t>(value);
  return true;
}

bool ReadElementId(const Napi::CallbackInfo& info, size_t index, const char* what, int* element) {
  int64_t value;
  if (!ReadInteger(info.Env(), Argument(info, index), what, &value)) return false;
  *element = static_cast<int>(value);
  return true;
}

// A name or identifier: a string, or null/absent for nil.
bool ReadOptionalText(Napi::Env env, Napi::Object options, const char* key, const char* what,
                      std::optional<std::u16string>* out) {
  Napi::Value value;
  if (!Property(env, options, key, &value)) return false;
  if (value.IsNull() || value.IsUndefined()) return true;
  std::u16string text;
  if (!ReadString16(env, value, what, &text)) return false;
  *out = std::move(text);
  return true;
}

// The notify option, true unless the options say otherwise.
bool ReadNotify(const Napi::CallbackInfo& info, size_t index, const char* what, bool* notify) {
  Napi::Object options;
  Napi::Value value;
  if (!ReadOptions(info, index, what, &options) ||
      !Property(info.Env(), options, "notify", &value)) {
    return false;
  }
  *notify = true;
  return value.IsUndefined() || ReadBoolean(info.Env(), value, what, notify);
}

Napi::Value Done(const Napi::CallbackInfo& info, bool ok, const char* what) {
  if (!ok) return Fail(info.Env(), std::string(what) + ": no such application or element");
  return info.Env().Undefined();
}

}  // namespace

Napi::Value Reset(const Napi::CallbackInfo& info) {
  sim::ResetDesktop();
  return info.Env().Undefined();
}

namespace {

// An optional boolean of addApplication's options: kept as it is when undefined.
bool ReadApplicationFlag(Napi::Env env, Napi::Object options, const char* key, bool* out) {
  Napi::Value value;
  if (!Property(env, options, key, &value)) return false;
  return value.IsUndefined() ||
         ReadBoolean(env, value, (std::string("addApplication: ") + key).c_str(), out);
}

}  // namespace

Napi::Value AddApplication(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  Napi::Value argument = Argument(info, 0);
  if (!argument.IsObject())
    return FailType(env, "addApplication: the application must be an object");
  Napi::Object options = argument.As<Napi::Object>();
  sim::Application application;
  Napi::Value pid;
  int64_t number;
  if (!Property(env, options, "pid", &pid) ||
      !ReadInteger(env, pid, "addApplication: pid", &number) ||
      !ReadOptionalText(env, options, "name", "addApplication: name", &application.localizedName) ||
      !ReadOptionalText(env, options, "bundleId", "addApplication: bundleId",
                        &application.bundleIdentifier) ||
      !ReadApplicationFlag(env, options, "acceptsActivation", &application.acceptsActivation) ||
      !ReadApplicationFlag(env, options, "manualAccessibility", &application.manualAccessibility) ||
      !ReadApplicationFlag(env, options, "enhancedUserInterface",
                           &application.enhancedUserInterface) ||
      !ReadApplicationFlag(env, options, "panel", &application.nonActivatingPanel) ||
      !ReadApplicationFlag(env, options, "ignoresAccessibilityWrites",
                           &application.ignoresAccessibilityWrites)) {
    return Napi::Value();
  }
  application.pid = static_cast<pid_t>(number);
  if (!ReadKeyboardKind(env, options, &application)) return Napi::Value();
  if (!sim::AddApplication(application)) {
    return Fail(env, "addApplication: pid must be positive and not yet running");
  }
  return env.Undefined();
}

Napi::Value RemoveApplication(const Napi::CallbackInfo& info) {
  pid_t pid;
  if (!ReadPid(info, 0, "removeApplication: pid", &pid)) return Napi::Value();
  return Done(info, sim::RemoveApplication(pid), "removeApplication");
}

Napi::Value SetFrontmost(const Napi::CallbackInfo& info) {
  pid_t pid;
  if (!ReadPid(info, 0, "setFrontmost: pid", &pid)) return Napi::Value();
  return Done(info, sim::SetFrontmost(pid), "setFrontmost");
}

Napi::Value Activate(const Napi::CallbackInfo& info) {
  pid_t pid;
  if (!ReadPid(info, 0, "activate: pid", &pid)) return Napi::Value();
  return Done(info, sim::ActivateApplication(pid), "activate");
}

Napi::Value PostActivationWithoutApplication(const Napi::CallbackInfo& info) {
  sim::PostActivationWithoutApplication();
  return info.Env().Undefined();
}

Napi::Value SetTrusted(const Napi::CallbackInfo& info) {
  bool trusted;
  if (!ReadBoolean(info.Env(), Argument(info, 0), "setTrusted: trusted", &trusted)) {
    return Napi::Value();
  }
  sim::SetTrusted(trusted);
  return info.Env().Undefined();
}

Napi::Value SetPostEventAccess(const Napi::CallbackInfo& info) {
  bool granted;
  if (!ReadBoolean(info.Env(), Argument(info, 0), "setPostEventAccess: granted", &granted)) {
    return Napi::Value();
  }
  sim::SetPostEventAccess(granted);
  return info.Env().Undefined();
}

Napi::Value SetSystemVersion(const Napi::CallbackInfo& info) {
  int64_t major;
  if (!ReadInteger(info.Env(), Argument(info, 0), "setSystemVersion: major", &major)) {
    return Napi::Value();
  }
  sim::SetSystemVersion(static_cast<int>(major));
  return info.Env().Undefined();
}

Napi::Value SetResponsive(const Napi::CallbackInfo& info) {
  pid_t pid;
  bool responsive;
  if (!ReadPid(info, 0, "setResponsive: pid", &pid) ||
      !ReadBoolean(info.Env(), Argument(info, 1), "setResponsive: responsive", &responsive)) {
    return Napi::Value();
  }
  return Done(info, sim::SetResponsive(pid, responsive), "setResponsive");
}

Napi::Value SetModifierFlags(const Napi::CallbackInfo& info) {
  int64_t flags;
  if (!ReadInteger(info.Env(), Argument(info, 0), "setModifierFlags: flags", &flags)) {
    return Napi::Value();
  }
  if (flags < 0) return Fail(info.Env(), "setModifierFlags: flags must not be negative");
  sim::SetModifierFlags(static_cast<CGEventFlags>(flags));
  return info.Env().Undefined();
}

Napi::Value AddElement(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  pid_t pid;
  Napi::Object options;
  Napi::Value value;
  Napi::Value range;
  Napi::Value parent;
  Napi::Value poster;
  Napi::Value alsoOnItself;
  bool onItself = false;
  sim::ElementValue elementValue;
  sim::ElementValue selectedRange;
  int64_t parentId = 0;
  int64_t posterId = -1;  // the element itself
  if (!ReadPid(info, 0, "addElement: pid", &pid) ||
      !ReadOptions(info, 1, "addElement: element", &options) ||
      !Property(env, options, "value", &value) ||
      !ReadElementValue(env, value, "addElement: value", &elementValue) ||
      !Property(env, options, "selectedRange", &range) ||
      !ReadElementValue(env, range, "addElement: selectedRange", &selectedRange) ||
      !Property(env, options, "parent", &parent) ||
      !Property(env, options, "valueChangesPostedOn", &poster) ||
      !Property(env, options, "valueChangesAlsoOnItself", &alsoOnItself) ||
      (!alsoOnItself.IsUndefined() &&
       !ReadBoolean(env, alsoOnItself, "addElement: valueChangesAlsoOnItself", &onItself)) ||
      (!parent.IsUndefined() && !ReadInteger(env, parent, "addElement: parent", &parentId)) ||
      (!poster.IsUndefined() &&
       !ReadInteger(env, poster, "addElement: valueChangesPostedOn", &posterId))) {
    return Napi::Value();
  }
  int element = sim::AddElement(pid, elementValue, selectedRange);
  if (element == 0) return Fail(env, "addElement: no such application");
  if (!sim::SetElementParent(element, static_cast<int>(parentId)) ||
      (posterId >= 0 && !sim::PostValueChangesOn(element, static_cast<int>(posterId), onItself))) {
    return Fail(env, "addElement: no such element of that application");
  }
  return Napi::Number::New(env, element);
}

Napi::Value SetValue(const Napi::CallbackInfo& info) {
  int element;
  sim::ElementValue value;
  bool notify;
  if (!ReadElementId(info, 0, "setValue: element", &element) ||
      !ReadElementValue(info.Env(), Argument(info, 1), "setValue: value", &value) ||
      !ReadNotify(info, 2, "setValue: options", &notify)) {
    return Napi::Value();
  }
  return Done(info, sim::SetElementValue(element, value, notify), "setValue");
}

Napi::Value SetSelectedRange(const Napi::CallbackInfo& info) {
  int element;
  sim::ElementValue range;
  if (!ReadElementId(info, 0, "setSelectedRange: element", &element) ||
      !ReadElementValue(info.Env(), Argument(info, 1), "setSelectedRange: range", &range)) {
    return Napi::Value();
  }
  return Done(info, sim::SetSelectedRange(element, range), "setSelectedRange");
}

Napi::Value SetFocused(const Napi::CallbackInfo& info) {
  pid_t pid;
  int element;
  bool notify;
  if (!ReadPid(info, 0, "setFocused: pid", &pid) ||
      !ReadElementId(info, 1, "setFocused: element", &element) ||
      !ReadNotify(info, 2, "setFocused: options", &notify)) {
    return Napi::Value();
  }
  return Done(info, sim::SetFocusedElement(pid, element, notify), "setFocused");
}

Napi::Value RemoveElement(const Napi::CallbackInfo& info) {
  int element;
  if (!ReadElementId(info, 0, "removeElement: element", &element)) return Napi::Value();
  return Done(info, sim::RemoveElement(element), "removeElement");
}

Napi::Value Notify(const Napi::CallbackInfo& info) {
  pid_t pid;
  int element;
  std::string name;
  Napi::Object options;
  Napi::Value registeredOn;
  if (!ReadPid(info, 0, "notify: pid", &pid) ||
      !ReadElementId(info, 1, "notify: element", &element) ||
      !ReadString8(info.Env(), Argument(info, 2), "notify: name", &name) ||
      !ReadOptions(info, 3, "notify: options", &options) ||
      !Property(info.Env(), options, "registeredOn", &registeredOn)) {
    return Napi::Value();
  }
  int64_t registration = -1;  // the element itself
  if (!registeredOn.IsUndefined() &&
      !ReadInteger(info.Env(), registeredOn, "notify: registeredOn", &registration)) {
    return Napi::Value();
  }
  return Done(info, sim::PostNotification(pid, element, name, static_cast<int>(registration)),
              "notify");
}

Napi::Value Pump(const Napi::CallbackInfo& info) {
  Napi::Value argument = Argument(info, 0);
  std::string mode;
  if (!argument.IsUndefined() && !ReadString8(info.Env(), argument, "pump: mode", &mode)) {
    return Napi::Value();
  }
  std::size_t handled = sim::PumpMainRunLoop(argument.IsUndefined() ? nullptr : mode.c_str());
  return Napi::Number::New(info.Env(), static_cast<double>(handled));
}

Napi::Value AdvanceClock(const Napi::CallbackInfo& info) {
  Napi::Value seconds = Argument(info, 0);
  if (!seconds.IsNumber() || !(seconds.As<Napi::Number>().DoubleValue() >= 0)) {
    return FailType(info.Env(), "advanceClock: seconds must be a number, not negative");
  }
  sim::AdvanceClock(seconds.As<Napi::Number>().DoubleValue());
  return info.Env().Undefined();
}

Napi::Value EnhancedUserInterface(const Napi::CallbackInfo& info) {
  pid_t pid;
  if (!ReadPid(info, 0, "enhancedUserInterface: pid", &pid)) return Napi::Value();
  std::optional<bool> set = sim::EnhancedUserInterfaceOf(pid);
  if (!set) return info.Env().Null();
  return Napi::Boolean::New(info.Env(), *set);
}

}  // namespace simcontrol
