#include "session_secure_input.h"

#include "core/session_secure_input.h"

namespace pelloran {

bool readSessionSecureInput(SecureInput* out) {
  core::SessionSecureInput session;
  if (!core::ReadSessionSecureInput(&session)) return false;
  out->on = session.on;
  out->pid = session.pid;
  return true;
}

}  // namespace pelloran
