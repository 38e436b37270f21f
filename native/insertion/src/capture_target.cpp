// captureTarget: what has keyboard focus now, for the app to take when dictation starts.
#include <string>
#include <utility>

#include "core/focus_target.h"
#include "core/string_attribute.h"
#include "functions.h"
#include "js_range.h"
#include "platform/workspace.h"
#include "target_handle.h"

namespace insertion {
namespace {

Napi::Value StringOrNull(Napi::Env env, CFStringRef string) {
  if (string == nullptr) return env.Null();
  return Napi::String::New(env, core::UnitsOf(string));
}

// The application's bundle identifier, null when it has none or none in UTF-8.
Napi::Value BundleIdentifier(Napi::Env env, pid_t pid) {
  std::string utf8;
  if (platform::workspace::ApplicationBundleIdentifier(pid, &utf8) !=
      platform::workspace::BundleIdentifier::kText) {
    return env.Null();
  }
  return Napi::String::New(env, utf8);
}

Napi::Value RangeOrNull(Napi::Env env, const FocusTarget& target) {
  if (!target.hasSelectedRange) return env.Null();
  return RangeObject(env, static_cast<double>(target.selectedRange.location),
                     static_cast<double>(target.selectedRange.length));
}

}  // namespace

// Any arguments are ignored. Null when nothing has keyboard focus, or it cannot be asked; an
// exception only when a Node-API call fails.
Napi::Value CaptureTarget(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  FocusTarget target;
  if (!CaptureFocusTarget(&target)) return env.Null();
  Napi::Object result = Napi::Object::New(env);
  result.Set("pid", static_cast<double>(target.pid));
  result.Set("bundleId", BundleIdentifier(env, target.pid));
  result.Set("role", StringOrNull(env, target.role.get()));
  result.Set("subrole", StringOrNull(env, target.subrole.get()));
  result.Set("secure", target.secure);
  result.Set("selectedRange", RangeOrNull(env, target));
  Napi::Value handle = NewTargetHandle(env, std::move(target.element));
  if (handle.IsEmpty()) return Napi::Value();
  result.Set("element", handle);
  return result;
}

}  // namespace insertion
