// permissions, requestPermission, openPrivacySettings, and the accessibility change notification
// behind onPermissionsChange (lib/permissions.js polls the other two permissions).
#include <memory>
#include <string>
#include <utility>

#include "core/accessibility_change_observer.h"
#include "core/privacy_permissions.h"
#include "functions.h"
#include "platform/workspace.h"

namespace insertion {
namespace {

Napi::Object ReportObject(Napi::Env env, const PermissionsReport& report) {
  Napi::Object result = Napi::Object::New(env);
  result.Set("accessibility", PermissionStateName(report.accessibility));
  result.Set("inputMonitoring", PermissionStateName(report.inputMonitoring));
  result.Set("postEvents", PermissionStateName(report.postEvents));
  result.Set("stale", report.stale);
  return result;
}

// The first argument as a permission kind; a TypeError, and false, for anything else.
bool KindArgument(const Napi::CallbackInfo& info, const char* function, PermissionKind* kind) {
  if (info.Length() >= 1 && info[0].IsString() &&
      PermissionKindNamed(info[0].As<Napi::String>().Utf16Value(), kind)) {
    return true;
  }
  Napi::TypeError::New(info.Env(), std::string(function) +
                                       "(kind): kind must be \"accessibility\", "
                                       "\"inputMonitoring\" or \"postEvents\"")
      .ThrowAsJavaScriptException();
  return false;
}

// The JavaScript callback of the registered observer, called through a thread-safe function so
// that it runs from the host's event loop, whatever turned the main run loop. Unreferenced: it
// keeps no host alive.
struct AccessibilityWatch {
  napi_env env;
  Napi::ThreadSafeFunction callback;
  std::unique_ptr<AccessibilityChangeObserver> observer;
};
AccessibilityWatch* gWatch = nullptr;  // main thread only

void Changed(void* context) {
  static_cast<AccessibilityWatch*>(context)->callback.NonBlockingCall();
}

// The observer goes first, so that nothing queued for it reaches the function after its release.
void EndWatch() {
  std::unique_ptr<AccessibilityWatch> watch(std::exchange(gWatch, nullptr));
  watch->observer.reset();
  watch->callback.Release();
}

// Added after the thread-safe function was made, so that it runs before that function's own
// cleanup when the environment ends (hooks run last added first).
void EndWatchWithEnvironment(void*) { EndWatch(); }

void StopWatching() {
  if (gWatch == nullptr) return;
  napi_remove_env_cleanup_hook(gWatch->env, EndWatchWithEnvironment, nullptr);
  EndWatch();
}

}  // namespace

Napi::Value Permissions(const Napi::CallbackInfo& info) {
  return ReportObject(info.Env(), ReadPermissions());
}

Napi::Value EventPermissions(const Napi::CallbackInfo& info) {
  Napi::Object result = Napi::Object::New(info.Env());
  result.Set("inputMonitoring", PermissionStateName(ReadInputMonitoring()));
  result.Set("postEvents", PermissionStateName(ReadPostEvents()));
  return result;
}

Napi::Value RequestPermission(const Napi::CallbackInfo& info) {
  PermissionKind kind;
  if (!KindArgument(info, "requestPermission", &kind)) return Napi::Value();
  return ReportObject(info.Env(), insertion::RequestPermission(kind));
}

Napi::Value OpenPrivacySettings(const Napi::CallbackInfo& info) {
  PermissionKind kind;
  if (!KindArgument(info, "openPrivacySettings", &kind)) return Napi::Value();
  return Napi::Boolean::New(info.Env(), platform::workspace::OpenUrl(PrivacyPaneUrl(kind)));
}

// watchAccessibility(callback): callback() after each "com.apple.accessibility.api" until
// watchAccessibility(null). Returns whether the host runs the main run loop, without which the
// notification is never delivered.
Napi::Value WatchAccessibility(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  StopWatching();
  if (info.Length() >= 1 && info[0].IsFunction()) {
    auto watch = std::make_unique<AccessibilityWatch>();
    watch->env = env;
    watch->callback = Napi::ThreadSafeFunction::New(env, info[0].As<Napi::Function>(),
                                                    "onPermissionsChange", 0, 1);
    if (env.IsExceptionPending()) return Napi::Value();
    watch->callback.Unref(env);
    if (napi_add_env_cleanup_hook(env, EndWatchWithEnvironment, nullptr) != napi_ok) {
      watch->callback.Release();
      Napi::Error::New(env).ThrowAsJavaScriptException();
      return Napi::Value();
    }
    watch->observer = std::make_unique<AccessibilityChangeObserver>(Changed, watch.get());
    gWatch = watch.release();
  }
  return Napi::Boolean::New(env, platform::workspace::HostRunsMainRunLoop());
}

}  // namespace insertion
