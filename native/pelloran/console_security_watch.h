// Hearing of secure event input from the kernel, and telling the host.
#pragma once

namespace pelloran {

// Asks IOKit for console-security interest on the service root, delivered on the current
// thread's run loop. The kernel sends it each time the console users change, which is how the
// secure-input process reaches it, so an idle watcher waits on it at no cost. False when it
// cannot be had. The notification lives until the process ends.
bool watchConsoleSecurity();

// Reads the session and writes what changed since the last report: "secureInputOn" when it began
// (and "fnUp" after it while Fn is held, since the release can no longer come) or passed to
// another process, "secureInputOff" when it ended.
// Main thread only.
void reportSecureInput();

}  // namespace pelloran
