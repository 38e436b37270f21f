// The main run loop, run from the host's event loop without the host doing anything, as Electron
// runs the real one on a Mac. Whenever the stand-in queues work for the main run loop it wakes a
// thread-safe function; the host's event loop then calls back on the main thread, which pumps.
// Nothing polls: an idle host sleeps, and the function is unreferenced, so it never keeps the
// host alive by itself.
#include <napi.h>

#include <atomic>

#include "functions.h"
#include "sim/run_loop.h"

namespace simcontrol {
namespace {

struct AutoRun {
  napi_env env = nullptr;
  napi_threadsafe_function wake = nullptr;
  // Set from the first wake until the pump it asked for starts, so that a burst of work queues
  // one call, not one per piece.
  std::atomic<bool> pending{false};
};

// Runs on the main thread only, so needs no lock.
AutoRun& State() {
  static AutoRun* state = new AutoRun();  // never destroyed: a last call may come during exit
  return *state;
}

// Runs on any thread that queues work, under the stand-in's wakeup lock.
void Wake(void* context) {
  auto* state = static_cast<AutoRun*>(context);
  if (!state->pending.exchange(true)) {
    napi_call_threadsafe_function(state->wake, nullptr, napi_tsfn_nonblocking);
  }
}

// Runs on the main thread, from the host's event loop.
void PumpFromEventLoop(napi_env env, napi_value, void* context, void*) {
  if (env == nullptr) return;  // the function is being torn down with its environment
  static_cast<AutoRun*>(context)->pending.store(false);
  sim::PumpMainRunLoop(nullptr);
}

void Stop(AutoRun& state) {
  if (state.wake == nullptr) return;
  // Once this returns no wake is running, so the function may go.
  sim::SetMainRunLoopWakeup(nullptr, nullptr);
  napi_release_threadsafe_function(state.wake, napi_tsfn_release);
  state.wake = nullptr;
  state.env = nullptr;
  state.pending.store(false);
}

void StopAtCleanup(void* context) { Stop(*static_cast<AutoRun*>(context)); }

bool Start(napi_env env, AutoRun& state) {
  napi_value name;
  if (napi_create_string_utf8(env, "simulated main run loop", NAPI_AUTO_LENGTH, &name) != napi_ok ||
      napi_create_threadsafe_function(env, nullptr, nullptr, name, 0, 1, nullptr, nullptr, &state,
                                      PumpFromEventLoop, &state.wake) != napi_ok) {
    return false;
  }
  napi_unref_threadsafe_function(env, state.wake);
  state.env = env;
  napi_add_env_cleanup_hook(env, StopAtCleanup, &state);
  sim::SetMainRunLoopWakeup(Wake, &state);
  // Work queued before now is run too.
  Wake(&state);
  return true;
}

}  // namespace

Napi::Value SetAutoRun(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  if (info.Length() < 1 || !info[0].IsBoolean()) {
    Napi::TypeError::New(env, "setAutoRun(on): on must be a boolean").ThrowAsJavaScriptException();
    return Napi::Value();
  }
  if (!sim::IsMainThread()) {
    Napi::Error::New(env, "setAutoRun: the main run loop runs on the main thread only")
        .ThrowAsJavaScriptException();
    return Napi::Value();
  }
  AutoRun& state = State();
  const bool on = info[0].As<Napi::Boolean>().Value();
  if (on && state.wake == nullptr) {
    if (!Start(env, state)) {
      Napi::Error::New(env, "setAutoRun: the main run loop cannot be woken from this host")
          .ThrowAsJavaScriptException();
      return Napi::Value();
    }
  } else if (!on && state.wake != nullptr) {
    napi_remove_env_cleanup_hook(state.env, StopAtCleanup, &state);
    Stop(state);
  }
  return env.Undefined();
}

}  // namespace simcontrol
