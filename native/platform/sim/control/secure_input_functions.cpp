// Secure event input: turning it on and off for a process, reading who holds it, hearing of its
// changes. The subrole that makes a text field a secure one is set with the element's other
// attributes (element_attribute_functions.cpp).
#include <napi.h>

#include <cstdint>
#include <optional>

#include "arguments.h"
#include "coalesced_call.h"
#include "functions.h"
#include "sim/desktop.h"
#include "sim/secure_input.h"

namespace simcontrol {
namespace {

// Main thread only. Never destroyed: a last call may come during exit.
CoalescedCall& Listener() {
  static CoalescedCall* listener = new CoalescedCall();
  return *listener;
}

// Runs on the main thread, from the host's event loop.
void CallFromEventLoop(napi_env env, napi_value callback, CoalescedCall*) {
  napi_value global;
  napi_value result;
  if (napi_get_global(env, &global) == napi_ok) {
    napi_call_function(env, global, callback, 0, nullptr, &result);
  }
}

void Detach() { sim::SetSecureInputListener(nullptr, nullptr); }

}  // namespace

Napi::Value SetSecureInput(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  int64_t pid;
  bool on;
  if (!ReadInteger(env, Argument(info, 0), "setSecureInput: pid", &pid) ||
      !ReadBoolean(env, Argument(info, 1), "setSecureInput: on", &on)) {
    return Napi::Value();
  }
  if (pid <= 0 || pid > INT32_MAX || !sim::SetSecureEventInput(static_cast<pid_t>(pid), on)) {
    return Fail(env, "setSecureInput: pid must be a positive process identifier");
  }
  return env.Undefined();
}

Napi::Value SecureInputHolder(const Napi::CallbackInfo& info) {
  return Napi::Number::New(info.Env(), sim::SecureInputHolder());
}

// The callback is called with no arguments, later, from the host's event loop, after the holder
// changed; it never keeps the host alive. One callback at a time: a later one replaces it.
Napi::Value OnSecureInputChange(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsFunction()) {
    return FailType(env, "onSecureInputChange(callback): callback must be a function");
  }
  CoalescedCall& listener = Listener();
  listener.Stop();
  if (!listener.Start(env, info[0], "secure input change", CallFromEventLoop, Detach)) {
    return Fail(env, "onSecureInputChange: cannot call back from this host");
  }
  // Called on the thread that changed the holder.
  sim::SetSecureInputListener(CoalescedCall::RequestFor, &listener);
  return env.Undefined();
}

}  // namespace simcontrol
