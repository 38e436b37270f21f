// Secure event input on the simulated desktop, as tests turn it on and off. While a process other
// than the one reading holds it, the HID manager delivers no values from keyboards (see
// sim/hid_control.h); the session dictionary names the holder, and a change reaches every
// console-security interest notification (sim/iokit_hid.h).
#pragma once

#include <sys/types.h>

namespace sim {

// A process turns secure event input on or off, as EnableSecureEventInput and
// DisableSecureEventInput do for the calling process (a password manager, a terminal's secure
// keyboard entry, the login window). The pid need not be an application's. False when pid is
// not positive.
bool SetSecureEventInput(pid_t pid, bool on);

// The process that holds secure event input now, 0 when it is off: the first process that turned
// it on and has not turned it off; otherwise the frontmost application while its focused element
// is a secure text field (subrole "AXSecureTextField"), since NSSecureTextField turns secure event
// input on while it has focus in the active application. In a process driven through the HID
// channel (pelloran's), the holder the channel last gave.
pid_t SecureInputHolder();

// Called, on the thread that made the change, whenever the holder changes; null for none. It must
// only wake whoever reads the holder, never call into the stand-in. Once this returns the previous
// listener is not running and is never called again.
void SetSecureInputListener(void (*listener)(void* context), void* context);

}  // namespace sim
