// Placeholder until this file is written.
#include "functions.h"

namespace ostwick {

Napi::Value IsAxTrusted(const Napi::CallbackInfo& info) { return info.Env().Undefined(); }

Napi::Value ActivateApp(const Napi::CallbackInfo& info) { return info.Env().Undefined(); }

Napi::Value FrontmostBundleId(const Napi::CallbackInfo& info) { return info.Env().Undefined(); }

}  // namespace ostwick
