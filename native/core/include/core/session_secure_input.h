// Secure event input as the window server's session records it, for pelloran and insertion.node.
#pragma once

#include <cstdint>

namespace core {

// Whether a process holds secure event input, and which: pid 0 when it is off, or on with the
// holder unknown.
struct SessionSecureInput {
  bool on = false;
  int32_t pid = 0;
};

// Reads the session dictionary (CGSessionCopyCurrentDictionary): secure input is on while it
// holds "kCGSSessionSecureInputPID", the key the kernel checks keyboards' clients against, and
// that key names the holder when it is a positive number. False when there is no session to ask
// (outside a GUI session, or the window server is disabled).
bool ReadSessionSecureInput(SessionSecureInput* out);

}  // namespace core
