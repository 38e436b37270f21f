// secureInput: whether a process holds secure event input, and which, read afresh at each call.
#include "core/session_secure_input.h"
#include "functions.h"
#include "platform/secure_event_input.h"

namespace insertion {

// Any arguments are ignored. { enabled, pid }: pid is the holder the session names, null when
// secure input is off or the session does not say. Apple names the holder only as a hint: the
// session records one process, where several may have asked for secure input.
Napi::Value SecureInput(const Napi::CallbackInfo& info) {
  Napi::Env env = info.Env();
  const bool enabled = IsSecureEventInputEnabled();
  core::SessionSecureInput session;
  const bool named = enabled && core::ReadSessionSecureInput(&session) && session.pid > 0;
  Napi::Object result = Napi::Object::New(env);
  result.Set("enabled", enabled);
  result.Set("pid", named ? Napi::Value(Napi::Number::New(env, session.pid)) : env.Null());
  return result;
}

}  // namespace insertion
