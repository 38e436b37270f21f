// The add-on's one convention for a failing Node-API call: build an Error from the last Node-API
// error (or the exception already pending) and leave it pending in the host.
#pragma once

#include <napi.h>

namespace ostwick {

// Returns true when status is napi_ok; otherwise throws into JavaScript and returns false.
inline bool ThrowIfFailed(Napi::Env env, napi_status status) {
  if (status == napi_ok) return true;
  Napi::Error::New(env).ThrowAsJavaScriptException();
  return false;
}

}  // namespace ostwick
