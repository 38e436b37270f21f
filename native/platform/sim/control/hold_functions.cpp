// hold(operation), held() and release(): one call of the add-on's test build held on its way.
#include "arguments.h"
#include "functions.h"
#include "sim/held_calls.h"

namespace simcontrol {

Napi::Value Hold(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  std::string operation;
  if (!ReadString8(env, Argument(info, 0), "hold: operation", &operation)) return Napi::Value();
  if (!sim::HoldNextCall(operation)) {
    return Fail(env, "hold: \"" + operation + "\" is not a call that can be held");
  }
  return env.Undefined();
}

Napi::Value Held(const Napi::CallbackInfo& info) {
  return Napi::Boolean::New(info.Env(), sim::CallHeld());
}

Napi::Value Release(const Napi::CallbackInfo& info) {
  sim::ReleaseHeldCall();
  return info.Env().Undefined();
}

}  // namespace simcontrol
