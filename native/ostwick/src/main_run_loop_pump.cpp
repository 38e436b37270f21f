// The main run loop's timer. Node-API has no timer of its own and libuv's headers are not part
// of what a package can build against everywhere (node-api-headers has no uv.h, nor has a plain
// Node.js install on a Mac), so the timer is the host's own setInterval, called with a native
// function, and unreferenced so that it never keeps the host alive by itself.
#include "main_run_loop_pump.h"

#include <atomic>
#include <cstdint>

#include "core/main_run_loop.h"
#include "napi_status.h"

namespace ostwick {
namespace {

// An event reaches JavaScript at most one interval (and the timer's lateness) after the platform
// posted it. 15 ms keeps that within about one frame at 60 Hz, 16 ms, which a person does not
// notice between a keystroke and what follows it, while an idle host wakes only about 66 times a
// second, each time for one empty, non-waiting pass of the main run loop.
constexpr int32_t kIntervalMilliseconds = 15;

// The timer of the main thread's environment; only that thread touches it. What setInterval
// returned (a Node.js Timeout, a browser's number, anything a host gives) is kept as the element
// of an array of ours, so that one strong reference holds any kind of value.
struct Timer {
  napi_env env = nullptr;     // null: no timer
  napi_ref holder = nullptr;  // [what setInterval returned], for clearInterval
  uintptr_t serial = 0;       // the serial its tick function carries
};
Timer g_timer;
// The last serial given to a timer. A tick whose serial is not the current timer's is one that
// could not be cleared (a throwing clearInterval, fake timers installed meanwhile): it does
// nothing, so that stop ends the turning whatever the host's timers do.
uintptr_t g_lastSerial = 0;

// Whether the current started period wants the main run loop turned. Stop clears it from any
// thread; the timer, on the main thread, goes at its next tick when stop could not clear it.
std::atomic<bool> g_wanted{false};

void Forget(void*) {
  if (g_timer.holder != nullptr) napi_delete_reference(g_timer.env, g_timer.holder);
  g_timer = Timer();
}

// Calls the global function `name` with the arguments; a global that is not a function is not
// called, and then `result` is left as it was.
napi_status CallGlobal(napi_env env, const char* name, size_t count, const napi_value* arguments,
                       napi_value* result) {
  napi_value global;
  napi_value function;
  napi_valuetype type = napi_undefined;
  napi_status status = napi_get_global(env, &global);
  if (status == napi_ok) status = napi_get_named_property(env, global, name, &function);
  if (status == napi_ok) status = napi_typeof(env, function, &type);
  if (status != napi_ok || type != napi_function) return status;
  return napi_call_function(env, global, function, count, arguments, result);
}

// Runs on the main thread: clearInterval with what setInterval returned. The timer is forgotten
// whatever that gave, so that its later ticks, if it still fires, do nothing.
napi_status ClearTimer(napi_env env) {
  napi_value holder;
  napi_value timeout;
  napi_status status = napi_get_reference_value(env, g_timer.holder, &holder);
  if (status == napi_ok) status = napi_get_element(env, holder, 0, &timeout);
  if (status == napi_ok) status = CallGlobal(env, "clearInterval", 1, &timeout, nullptr);
  napi_remove_env_cleanup_hook(env, Forget, nullptr);
  Forget(nullptr);
  return status;
}

// Nothing may be thrown from a timer, nor from stop for a timer that is gone anyway: a failure
// is dropped.
void ClearTimerQuietly(napi_env env) {
  if (ClearTimer(env) != napi_ok) {
    napi_value ignored;
    napi_get_and_clear_last_exception(env, &ignored);
  }
}

// Called by the host's timers on the main thread, from its event loop, outside any turn of the
// main run loop.
napi_value Tick(napi_env env, napi_callback_info info) {
  void* data = nullptr;
  if (napi_get_cb_info(env, info, nullptr, nullptr, nullptr, &data) != napi_ok) return nullptr;
  if (env != g_timer.env || reinterpret_cast<uintptr_t>(data) != g_timer.serial) return nullptr;
  if (g_wanted.load() && MayTurnMainRunLoop()) {
    TurnMainRunLoop();
    return nullptr;
  }
  // Stopped from another thread, or the host now runs the main run loop itself (Electron, once
  // its application runs): the timer goes.
  ClearTimerQuietly(env);
  return nullptr;
}

// unref() on what setInterval returned where that has one (a Node.js Timeout), so that the timer
// never keeps the host alive by itself. A browser's setInterval gives a number, which has
// nothing to unreference.
napi_status Unreference(napi_env env, napi_value timeout) {
  napi_value unref;
  napi_valuetype type = napi_undefined;
  napi_status status = napi_typeof(env, timeout, &type);
  if (status != napi_ok || type != napi_object) return status;
  status = napi_get_named_property(env, timeout, "unref", &unref);
  if (status == napi_ok) status = napi_typeof(env, unref, &type);
  if (status == napi_ok && type == napi_function) {
    status = napi_call_function(env, timeout, unref, 0, nullptr, nullptr);
  }
  return status;
}

// Runs on the main thread: setInterval(tick, interval), kept, then unreferenced.
napi_status MakeTimer(napi_env env) {
  uintptr_t serial = ++g_lastSerial;
  napi_value arguments[2];
  napi_value timeout = nullptr;
  napi_value holder;
  napi_status status = napi_create_function(env, "ostwickMainRunLoop", NAPI_AUTO_LENGTH, Tick,
                                            reinterpret_cast<void*>(serial), &arguments[0]);
  if (status == napi_ok) status = napi_create_int32(env, kIntervalMilliseconds, &arguments[1]);
  // A host without a global setInterval gets no timer, and no events.
  if (status == napi_ok) status = CallGlobal(env, "setInterval", 2, arguments, &timeout);
  if (status != napi_ok || timeout == nullptr) return status;
  status = napi_create_array_with_length(env, 1, &holder);
  if (status == napi_ok) status = napi_set_element(env, holder, 0, timeout);
  if (status == napi_ok) status = napi_create_reference(env, holder, 1, &g_timer.holder);
  if (status != napi_ok) {
    // A timer never to be cleared: none. Its ticks carry a serial that is not current.
    CallGlobal(env, "clearInterval", 1, &timeout, nullptr);
    return status;
  }
  g_timer.env = env;
  g_timer.serial = serial;
  // The host frees its timers with the environment; the reference goes with them.
  napi_add_env_cleanup_hook(env, Forget, nullptr);
  return Unreference(env, timeout);
}

}  // namespace

bool StartMainRunLoopPump(Napi::Env env) {
  if (!MayTurnMainRunLoop()) return true;
  g_wanted.store(true);
  // A timer that a stop on another thread could not clear is still there, and serves again.
  if (g_timer.env != nullptr) return true;
  // An error already pending stands, and no JavaScript can run to make a timer: start goes on
  // without one, as it goes on without a channel that could not be made.
  bool pending = false;
  if (napi_is_exception_pending(env, &pending) != napi_ok || pending) return true;
  napi_status status = MakeTimer(env);
  if (status == napi_ok) return true;
  g_wanted.store(false);
  // The error of the call that failed, made before anything else is called.
  ThrowIfFailed(env, status);
  if (g_timer.env != env) return false;
  // Made but not unreferenced: it would keep the host alive, so it goes, and the error stays
  // pending across the clearing.
  napi_value error = nullptr;
  if (napi_is_exception_pending(env, &pending) != napi_ok) pending = false;
  if (pending && napi_get_and_clear_last_exception(env, &error) != napi_ok) pending = false;
  ClearTimerQuietly(env);
  if (pending) Throw(env, error);
  return false;
}

void StopMainRunLoopPump(Napi::Env env) {
  g_wanted.store(false);
  if (!OnMainThread() || g_timer.env != env) return;
  ClearTimerQuietly(env);
}

}  // namespace ostwick
