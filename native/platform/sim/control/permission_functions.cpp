// The privacy permissions of the simulated process, and the URLs the workspace opened
// (sim/permissions.h).
#include <cstddef>
#include <string>

#include "arguments.h"
#include "functions.h"
#include "sim/permissions.h"

namespace simcontrol {
namespace {

constexpr const char* kKinds[] = {"accessibility", "inputMonitoring", "postEvents"};
constexpr const char* kStates[] = {"granted", "denied", "unknown"};

// The index of the argument's string among the names (in the order of the enum it stands for);
// a TypeError naming them, and false, for any other value.
template <std::size_t N>
bool ReadName(Napi::Env env, Napi::Value value, const char* what, const char* const (&names)[N],
              int* index) {
  std::string name;
  if (!ReadString8(env, value, what, &name)) return false;
  std::string expected;
  for (std::size_t i = 0; i < N; i++) {
    if (name == names[i]) {
      *index = static_cast<int>(i);
      return true;
    }
    expected += std::string(i == 0 ? "" : ", ") + '"' + names[i] + '"';
  }
  FailType(env, std::string(what) + ": one of " + expected);
  return false;
}

bool ReadKind(Napi::Env env, Napi::Value value, const char* what, sim::Permission* kind) {
  int index;
  if (!ReadName(env, value, what, kKinds, &index)) return false;
  *kind = static_cast<sim::Permission>(index);
  return true;
}

bool ReadState(Napi::Env env, Napi::Value value, const char* what, sim::PermissionState* state) {
  int index;
  if (!ReadName(env, value, what, kStates, &index)) return false;
  *state = static_cast<sim::PermissionState>(index);
  return true;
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
  result.Set("state", kStates[static_cast<int>(sim::PermissionOf(kind))]);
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
