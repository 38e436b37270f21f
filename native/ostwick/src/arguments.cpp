#include "arguments.h"

#include "napi_status.h"

namespace ostwick {

Napi::Value RequiredArgument(const Napi::CallbackInfo& info, size_t index, napi_valuetype type) {
  if (info.Length() <= index) return Napi::Value();
  napi_value value = info[index];
  if (value == nullptr) return Napi::Value();
  napi_valuetype actual;
  if (!ThrowIfFailed(info.Env(), napi_typeof(info.Env(), value, &actual))) return Napi::Value();
  if (actual != type) return Napi::Value();
  return Napi::Value(info.Env(), value);
}

}  // namespace ostwick
