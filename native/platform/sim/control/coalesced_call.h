// A call into the host's event loop that any thread may ask for: a burst of requests before it
// starts makes one call. Its thread-safe function is unreferenced, so it never keeps the host
// alive, and it goes with its environment.
#pragma once

#include <napi.h>

#include <atomic>

namespace simcontrol {

class CoalescedCall {
 public:
  // Runs on the main thread, from the host's event loop; `callback` is the function given to
  // Start (null when none was), `context` the CoalescedCall.
  using Run = void (*)(napi_env env, napi_value callback, CoalescedCall* call);

  // Called when the call stops (by Stop, or as its environment ends), before its function goes:
  // it must make sure that nobody calls Request any more.
  using Detach = void (*)();

  // Main thread. False when the host cannot make the function.
  bool Start(napi_env env, napi_value callback, const char* name, Run run, Detach detach);
  // Any thread, while started.
  void Request();
  // Request() for a C hook whose context is the CoalescedCall.
  static void RequestFor(void* call) { static_cast<CoalescedCall*>(call)->Request(); }
  // Main thread: detaches, and no call is made any more.
  void Stop();
  bool started() const { return function_ != nullptr; }

 private:
  static void CallJs(napi_env env, napi_value callback, void* context, void* data);
  static void StopAtCleanup(void* context);
  void Release();

  napi_env env_ = nullptr;
  napi_threadsafe_function function_ = nullptr;
  Run run_ = nullptr;
  Detach detach_ = nullptr;
  // Set from the first request until the call it asked for starts.
  std::atomic<bool> pending_{false};
};

}  // namespace simcontrol
