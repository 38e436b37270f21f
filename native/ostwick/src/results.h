// Making the functions' results. When the Node-API call fails, the error is thrown into
// JavaScript and the value is empty, so the host raises the exception in the caller.
#pragma once

#include <napi.h>

#include "napi_status.h"

namespace ostwick {

inline Napi::Value MakeBooleanResult(Napi::Env env, bool value) {
  napi_value result;
  if (!ThrowIfFailed(env, napi_get_boolean(env, value, &result))) return Napi::Value();
  return Napi::Value(env, result);
}

// The bytes up to the first NUL. A null pointer fails as Node-API refuses it.
inline Napi::Value MakeStringResult(Napi::Env env, const char* utf8) {
  napi_value result;
  if (!ThrowIfFailed(env, napi_create_string_utf8(env, utf8, NAPI_AUTO_LENGTH, &result))) {
    return Napi::Value();
  }
  return Napi::Value(env, result);
}

}  // namespace ostwick
