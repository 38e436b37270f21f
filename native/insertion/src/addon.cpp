// The add-on's two entry points (NAPI_MODULE makes them) and its export table.
#include <napi.h>

#include "functions.h"

namespace insertion {
namespace {

napi_value Register(napi_env env, napi_value exports) {
  Napi::Object table(env, exports);
  table.Set("captureTarget", Napi::Function::New(env, CaptureTarget, "captureTarget"));
  table.Set("keyboardLayout", Napi::Function::New(env, KeyboardLayout, "keyboardLayout"));
  table.Set("postChord", Napi::Function::New(env, PostChord, "postChord"));
  table.Set("beginInsertion", Napi::Function::New(env, BeginInsertion, "beginInsertion"));
  table.Set("stepInsertion", Napi::Function::New(env, StepInsertion, "stepInsertion"));
  table.Set("endInsertion", Napi::Function::New(env, EndInsertion, "endInsertion"));
  table.Set("secureInput", Napi::Function::New(env, SecureInput, "secureInput"));
  table.Set("fnKeyUsage", Napi::Function::New(env, FnKeyUsage, "fnKeyUsage"));
  table.Set("getFocusedContext", Napi::Function::New(env, GetFocusedContext, "getFocusedContext"));
  table.Set("permissions", Napi::Function::New(env, Permissions, "permissions"));
  table.Set("eventPermissions", Napi::Function::New(env, EventPermissions, "eventPermissions"));
  table.Set("requestPermission", Napi::Function::New(env, RequestPermission, "requestPermission"));
  table.Set("openPrivacySettings",
            Napi::Function::New(env, OpenPrivacySettings, "openPrivacySettings"));
  table.Set("watchAccessibility",
            Napi::Function::New(env, WatchAccessibility, "watchAccessibility"));
  return exports;
}

}  // namespace
}  // namespace insertion

NAPI_MODULE(insertion, insertion::Register)
