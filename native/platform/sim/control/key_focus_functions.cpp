// Keyboard focus apart from the frontmost application: a non-activating panel that takes it.
#include <napi.h>

#include <cstdint>

#include "arguments.h"
#include "functions.h"
#include "sim/desktop.h"

namespace simcontrol {

Napi::Value TakeKeyFocus(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  int64_t pid;
  if (!ReadInteger(env, Argument(info, 0), "takeKeyFocus: pid", &pid)) return Napi::Value();
  if (!sim::TakeKeyFocus(static_cast<pid_t>(pid))) {
    return Fail(env, "takeKeyFocus: no running application with a non-activating panel");
  }
  return env.Undefined();
}

Napi::Value KeyFocus(const Napi::CallbackInfo& info) {
  return Napi::Number::New(info.Env(), sim::KeyFocus());
}

Napi::Value GlobalMessagingTimeout(const Napi::CallbackInfo& info) {
  return Napi::Number::New(info.Env(), sim::GlobalMessagingTimeout());
}

}  // namespace simcontrol
