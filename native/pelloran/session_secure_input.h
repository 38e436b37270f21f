// Secure event input as the window server session records it.
#pragma once

#include "secure_input_state.h"

namespace pelloran {

// Reads the session dictionary (CGSessionCopyCurrentDictionary): secure input is on while it
// holds "kCGSSessionSecureInputPID", the key the kernel checks keyboards' clients against, and
// that key names the holder when it is a positive number. False when there is no session to ask
// (outside a GUI session, or the window server is disabled).
bool readSessionSecureInput(SecureInput* out);

}  // namespace pelloran
