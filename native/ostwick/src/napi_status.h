// The add-on's one convention for a failing Node-API call: build an Error from the last Node-API
// error (or the exception already pending) and leave it pending in the host.
#pragma once

#include <napi.h>

namespace ostwick {

// Returns true when status is napi_ok; otherwise throws into JavaScript and returns false.
inline bool ThrowIfFailed(Napi::Env env, napi_status status) {
  if (status == napi_ok) return true;
  // An exception is pending already, or the environment is terminating (a worker ended by
  // terminate()) and runs no JavaScript: a second throw adds nothing, and there it is fatal.
  if (status == napi_pending_exception) return false;
  Napi::Error error = Napi::Error::New(env);
  napi_throw(env, error.Value());  // fails only where nothing can be thrown any more
  return false;
}

}  // namespace ostwick
