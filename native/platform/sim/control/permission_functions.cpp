// The privacy permissions of the simulated process, and the URLs the workspace opened
// (sim/permissions.h).
#include <string>

#include "arguments.h"
#include "functions.h"
#include "sim/permissions.h"

namespace simcontrol {
namespace {

bool ReadKind(Napi::Env env, Napi::Value value, const char* what, sim::Permission* kind) {
  std::string name;
  if (!ReadString8(env, value, what, &name)) return false;
  if (name == "accessibility") {
    *kind = sim::Permission::kAccessibility;
  } else if (name == "inputMonitoring") {
    *kind = sim::Permission::kInputMonitoring;
  } else if (name == "postEvents") {
    *kind = sim::Permission::kPostEvents;
  } else {
    FailType(env, std::string(what) + ": \"accessibility\", \"inputMonitoring\" or \"postEvents\"");
    return false;
  }
  return true;
}

bool ReadState(Napi::Env env, Napi::Value value, const char* what, sim::PermissionState* state) {
  std::string name;
  if (!ReadString8(env, value, what, &name)) return false;
  if (name == "granted") {
    *state = sim::PermissionState::kGranted;
  } else if (name == "denied") {
    *state = sim::PermissionState::kDenied;
  } else if (name == "unknown") {
    *state = sim::PermissionState::kUnknown;
  } else {
    FailType(env, std::string(what) + ": \"granted\", \"denied\" or \"unknown\"");
    return false;
  }
  return true;
}

const char* StateName(sim::PermissionState state) {
  switch (state) {
    case sim::PermissionState::kGranted:
      return "granted";
    case sim::PermissionState::kDenied:
      return "denied";
    case sim::PermissionState::kUnknown:
      break;
  }
  return "unknown";
}

}  // namespace

// setPermission(kind, state, onPrompt, stale): stale only with accessibility "granted".
Napi::Value SetPermission(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  sim::Permission kind;
  sim::PermissionState state;
  sim::PermissionState onPrompt;
  bool stale;
  if (!ReadKind(env, Argument(info, 0), "setPermission: kind", &kind) ||
      !ReadState(env, Argument(info, 1), "setPermission: state", &state) ||
      !ReadState(env, Argument(info, 2), "setPermission: onPrompt", &onPrompt) ||
      !ReadBoolean(env, Argument(info, 3), "setPermission: stale", &stale)) {
    return Napi::Value();
  }
  if (stale &&
      (kind != sim::Permission::kAccessibility || state != sim::PermissionState::kGranted)) {
    return FailType(env, "setPermission: only a granted accessibility permission can be stale");
  }
  sim::SetPermission(kind, state, onPrompt);
  if (stale) sim::SetAccessibilityStale(true);
  return env.Undefined();
}

// permission(kind): { state, stale, prompts }.
Napi::Value Permission(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  sim::Permission kind;
  if (!ReadKind(env, Argument(info, 0), "permission: kind", &kind)) return Napi::Value();
  Napi::Object result = Napi::Object::New(env);
  result.Set("state", StateName(sim::PermissionOf(kind)));
  result.Set("stale", kind == sim::Permission::kAccessibility && sim::AccessibilityStale());
  result.Set("prompts", static_cast<double>(sim::PromptCount(kind)));
  return result;
}

Napi::Value OpenedUrls(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  const std::vector<std::string> urls = sim::OpenedUrls();
  Napi::Array result = Napi::Array::New(env, urls.size());
  for (std::size_t i = 0; i < urls.size(); i++) result.Set(i, urls[i]);
  return result;
}

}  // namespace simcontrol
