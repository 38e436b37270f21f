// Secure event input and password fields: turning it on and off for a process, reading who holds
// it, hearing of its changes, and the subrole that makes a text field a secure one.
#include <napi.h>

#include <atomic>
#include <optional>

#include "arguments.h"
#include "functions.h"
#include "sim/desktop.h"
#include "sim/secure_input.h"

namespace simcontrol {
namespace {

struct Listener {
  napi_env env = nullptr;
  napi_threadsafe_function call = nullptr;
  // Set from the first change until the call it asked for starts: a burst of changes makes one.
  std::atomic<bool> pending{false};
};

Listener& State() {
  static Listener* state = new Listener();  // never destroyed: a last call may come during exit
  return *state;
}

// Runs on the thread that changed the holder.
void Changed(void* context) {
  auto* state = static_cast<Listener*>(context);
  if (!state->pending.exchange(true)) {
    napi_call_threadsafe_function(state->call, nullptr, napi_tsfn_nonblocking);
  }
}

// Runs on the main thread, from the host's event loop.
void CallFromEventLoop(napi_env env, napi_value callback, void* context, void*) {
  if (env == nullptr) return;  // being torn down with its environment
  static_cast<Listener*>(context)->pending.store(false);
  napi_value global;
  napi_value result;
  if (napi_get_global(env, &global) == napi_ok) {
    napi_call_function(env, global, callback, 0, nullptr, &result);
  }
}

void Stop(Listener& state) {
  if (state.call == nullptr) return;
  sim::SetSecureInputListener(nullptr, nullptr);
  napi_release_threadsafe_function(state.call, napi_tsfn_release);
  state.call = nullptr;
  state.env = nullptr;
  state.pending.store(false);
}

void StopAtCleanup(void* context) { Stop(*static_cast<Listener*>(context)); }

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
  Listener& state = State();
  if (state.call != nullptr) {
    napi_remove_env_cleanup_hook(state.env, StopAtCleanup, &state);
    Stop(state);
  }
  napi_value name;
  if (napi_create_string_utf8(env, "secure input change", NAPI_AUTO_LENGTH, &name) != napi_ok ||
      napi_create_threadsafe_function(env, info[0], nullptr, name, 0, 1, nullptr, nullptr, &state,
                                      CallFromEventLoop, &state.call) != napi_ok) {
    return Fail(env, "onSecureInputChange: cannot call back from this host");
  }
  napi_unref_threadsafe_function(env, state.call);
  state.env = env;
  napi_add_env_cleanup_hook(env, StopAtCleanup, &state);
  sim::SetSecureInputListener(Changed, &state);
  return env.Undefined();
}

Napi::Value SetSubrole(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  int64_t element;
  if (!ReadInteger(env, Argument(info, 0), "setSubrole: element", &element)) return Napi::Value();
  std::optional<std::u16string> subrole;
  Napi::Value value = Argument(info, 1);
  if (!value.IsNull() && !value.IsUndefined()) {
    std::u16string text;
    if (!ReadString16(env, value, "setSubrole: subrole", &text)) return Napi::Value();
    subrole = std::move(text);
  }
  if (!sim::SetElementSubrole(static_cast<int>(element), std::move(subrole))) {
    return Fail(env, "setSubrole: no such element");
  }
  return env.Undefined();
}

}  // namespace simcontrol
