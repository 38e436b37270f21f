// The console session's record of secure event input: the process that holds it, which the
// window server keeps in the session dictionary ("kCGSSessionSecureInputPID") and the console
// users' list that the kernel checks HID clients against (IOHIDFamily's IOHIDLibUserClient).
#pragma once

#include <sys/types.h>

namespace sim {

// 0 when secure event input is off.
pid_t SecureInputPid();

// Whether keyboards' values are kept from this process: secure event input is on and another
// process holds it. The kernel lets a keyboard's client through only when it is the secure-input
// process (kIOClientPrivilegeSecureConsoleProcess).
bool SecureInputBlocksKeyboards();

// Records the holder. On a change, every console-security interest notification is sent
// kIOMessageConsoleSecurityChange, as the kernel does when the console users change, and the
// listener of sim/secure_input.h is called. Never call it with the world or the registry locked.
void SetSecureInputPid(pid_t pid);

}  // namespace sim
