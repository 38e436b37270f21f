// Secure event input as the window server session records it.
#pragma once

#include "secure_input_state.h"

namespace pelloran {

// What the session dictionary says (core/session_secure_input.h, which insertion.node reads too).
// False when there is no session to ask (outside a GUI session, or the window server is
// disabled).
bool readSessionSecureInput(SecureInput* out);

}  // namespace pelloran
