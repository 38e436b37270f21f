// The main run loop, run from the host's event loop without the host doing anything, as Electron
// runs the real one on a Mac. Whenever the stand-in queues work for the main run loop it wakes a
// thread-safe function; the host's event loop then calls back on the main thread, which pumps.
// Nothing polls: an idle host sleeps, and the function is unreferenced, so it never keeps the
// host alive by itself.
#include <napi.h>

#include "coalesced_call.h"
#include "functions.h"
#include "sim/run_loop.h"

namespace simcontrol {
namespace {

// Main thread only. Never destroyed: a last call may come during exit.
CoalescedCall& Pump() {
  static CoalescedCall* pump = new CoalescedCall();
  return *pump;
}

// Runs on the main thread, from the host's event loop.
void PumpFromEventLoop(napi_env, napi_value, CoalescedCall*) { sim::PumpMainRunLoop(nullptr); }

// Once this returns no wake is running, so the function may go.
void Detach() { sim::SetMainRunLoopWakeup(nullptr, nullptr); }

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
  CoalescedCall& pump = Pump();
  const bool on = info[0].As<Napi::Boolean>().Value();
  if (on && !pump.started()) {
    if (!pump.Start(env, nullptr, "simulated main run loop", PumpFromEventLoop, Detach)) {
      Napi::Error::New(env, "setAutoRun: the main run loop cannot be woken from this host")
          .ThrowAsJavaScriptException();
      return Napi::Value();
    }
    // Called on any thread that queues work, under the stand-in's wakeup lock.
    sim::SetMainRunLoopWakeup(CoalescedCall::RequestFor, &pump);
    // Work queued before now is run too.
    pump.Request();
  } else if (!on) {
    pump.Stop();
  }
  return env.Undefined();
}

}  // namespace simcontrol
