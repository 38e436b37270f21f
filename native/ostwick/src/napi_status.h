// The add-on's one convention for a failing Node-API call: build an Error from the last Node-API
// error (or the exception already pending) and leave it pending in the host. Every throw of the
// add-on goes through Throw, never node-addon-api's ThrowAsJavaScriptException.
#pragma once

#include <napi.h>

namespace ostwick {

// Leaves `error` pending in the host, where it can be. In an environment that is terminating (a
// worker ended by terminate(), whose JavaScript runs no more) napi_throw fails; the error then
// goes with it, where node-addon-api's own throw would end the whole process.
inline void Throw(Napi::Env env, napi_value error) { napi_throw(env, error); }

// Returns true when status is napi_ok; otherwise throws into JavaScript and returns false.
inline bool ThrowIfFailed(Napi::Env env, napi_status status) {
  if (status == napi_ok) return true;
  // An exception is pending already, or the environment is terminating and runs no JavaScript:
  // a second throw adds nothing.
  if (status == napi_pending_exception) return false;
  Throw(env, Napi::Error::New(env).Value());
  return false;
}

}  // namespace ostwick
