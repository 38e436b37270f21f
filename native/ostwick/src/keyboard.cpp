// Placeholder until this file is written.
#include "functions.h"

namespace ostwick {

Napi::Value PostKeyChord(const Napi::CallbackInfo& info) { return info.Env().Undefined(); }

Napi::Value TypeText(const Napi::CallbackInfo& info) { return info.Env().Undefined(); }

}  // namespace ostwick
