#include "environment_cleanup_hook.h"

#include <utility>

#include "core/state_lock.h"
#include "napi_status.h"

namespace ostwick {
namespace {

struct CleanupHook {
  napi_env env;
  void (*stop)();
};

// The hook of the current started period; null while stopped. A hook that was forgotten from
// another environment stays registered with its own, which frees it when it ends. Guarded by the
// state lock.
CleanupHook* g_armedHook = nullptr;

// Runs on the thread of the environment that is ending, after its JavaScript has stopped, while
// the main thread may be delivering the platform's callbacks: hence the lock.
void OnEnvironmentCleanup(void* data) {
  std::unique_lock<std::mutex> lock = core::LockState();
  auto* hook = static_cast<CleanupHook*>(data);
  const bool armed = hook == g_armedHook;
  void (*stop)() = hook->stop;
  delete hook;
  if (!armed) return;
  g_armedHook = nullptr;
  stop();
}

}  // namespace

void StopWhenEnvironmentEnds(napi_env env, void (*stop)()) {
  auto* hook = new CleanupHook{env, stop};
  if (!ThrowIfFailed(Napi::Env(env), napi_add_env_cleanup_hook(env, OnEnvironmentCleanup, hook))) {
    delete hook;
    return;
  }
  g_armedHook = hook;
}

void ForgetEnvironmentEnd(napi_env env) {
  CleanupHook* hook = std::exchange(g_armedHook, nullptr);
  if (hook == nullptr) return;
  // Only the environment's own thread may change its hooks; from any other, leaving the hook
  // disarmed is enough.
  if (hook->env != env) return;
  napi_status status = napi_remove_env_cleanup_hook(env, OnEnvironmentCleanup, hook);
  if (!ThrowIfFailed(Napi::Env(env), status)) return;  // still registered: it frees itself later
  delete hook;
}

}  // namespace ostwick
