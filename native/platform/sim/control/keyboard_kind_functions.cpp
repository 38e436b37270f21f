// How an application takes keyboard events: one that reads key codes, one with an input method
// that composes (and what its composition holds), one that is busy.
#include <napi.h>

#include <cstdint>
#include <string>

#include "arguments.h"
#include "functions.h"
#include "sim/desktop.h"

namespace simcontrol {

bool ReadKeyboardKind(Napi::Env env, Napi::Object options, sim::Application* application) {
  Napi::Value readsKeyCodes;
  Napi::Value inputMethod;
  Napi::Value eventDelay;
  if (!Property(env, options, "readsKeyCodes", &readsKeyCodes) ||
      !Property(env, options, "inputMethod", &inputMethod) ||
      !Property(env, options, "eventDelay", &eventDelay)) {
    return false;
  }
  if (!readsKeyCodes.IsUndefined() &&
      !ReadBoolean(env, readsKeyCodes, "addApplication: readsKeyCodes",
                   &application->readsKeyCodes)) {
    return false;
  }
  if (!inputMethod.IsUndefined() && !inputMethod.IsNull()) {
    if (!ReadString8(env, inputMethod, "addApplication: inputMethod", &application->inputMethod)) {
      return false;
    }
    bool known = false;
    for (const std::string& name : sim::InputMethodNames())
      known |= name == application->inputMethod;
    if (!known) {
      Fail(env, "addApplication: inputMethod must be \"japanese\", \"chinese\" or \"korean\"");
      return false;
    }
  }
  if (!eventDelay.IsUndefined()) {
    int64_t milliseconds;
    if (!ReadInteger(env, eventDelay, "addApplication: eventDelay", &milliseconds)) return false;
    if (milliseconds < 0 || milliseconds > 60000) {
      Fail(env, "addApplication: eventDelay must be 0 to 60000 milliseconds");
      return false;
    }
    application->eventDelayMs = static_cast<unsigned>(milliseconds);
  }
  return true;
}

Napi::Value Composition(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  int64_t pid;
  if (!ReadInteger(env, Argument(info, 0), "composition: pid", &pid)) return Napi::Value();
  const std::u16string text = sim::CompositionOf(static_cast<pid_t>(pid));
  return Napi::String::New(env, text);
}

}  // namespace simcontrol
