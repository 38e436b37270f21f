// pelloran: watches the Fn key (or the key that "--key" names) through the HID manager and writes
// a JSON line to standard output for every change of its state, until standard input reaches end
// of input.
#include <signal.h>

#include <cstdlib>
#include <string>

#include "command_line.h"
#include "console_security_watch.h"
#include "device_matching.h"
#include "emit.h"
#include "event_line.h"
#include "fn_state.h"
#include "hid_removal_callback.h"
#include "hid_value_callback.h"
#include "platform/core_foundation.h"
#include "platform/iokit_hid.h"
#include "stdin_watchdog.h"

namespace pelloran {

// The process's only HID manager and the criteria it was given. Neither is ever released: both
// live until the process ends, which may come from the watchdog thread at any moment.
IOHIDManagerRef manager = nullptr;
CFArrayRef matching = nullptr;
IOReturn openResult = kIOReturnSuccess;

// What a manager that could not even be created counts as: a failed open with the generic error.
constexpr IOReturn kNoManagerResult = kIOReturnError;

// The status of a command line that names no key pelloran knows, as for a usage error.
constexpr int kUsageStatus = 2;

// The manager opens each device it took and gives the failure of any one of them, while the
// others stay open and deliver. A keyboard that another program holds exclusively (a key remapper
// seizes the keyboards it remaps) fails with exclusive access; the rest still report Fn, so that
// result counts as open. Any other failure ends the watcher.
bool watching(IOReturn result) {
  return result == kIOReturnSuccess || result == kIOReturnExclusiveAccess;
}

}  // namespace pelloran

int main(int argc, char** argv) {
  using namespace pelloran;

  previousFnState = false;
  fnPressingDevice = nullptr;
  // A host that closes its end of standard output must not kill us with a signal: emit sees the
  // broken pipe instead and ends quietly.
  signal(SIGPIPE, SIG_IGN);

  std::string usageError;
  if (!parseCommandLine(argc, argv, &watchedKey, &usageError)) {
    emitError(usageError);
    return kUsageStatus;
  }

  // End of standard input ends the process from here on, even before "ready".
  if (!startStdinWatchdog()) return 1;

  manager = IOHIDManagerCreate(kCFAllocatorDefault, kIOHIDOptionsTypeNone);
  if (manager == nullptr) {
    openResult = kNoManagerResult;
  } else {
    matching = createDeviceMatching(watchedKey);
    IOHIDManagerSetDeviceMatchingMultiple(manager, matching);
    IOHIDManagerRegisterInputValueCallback(manager, hidValueCallback, nullptr);
    IOHIDManagerRegisterDeviceRemovalCallback(manager, hidRemovalCallback, nullptr);
    IOHIDManagerScheduleWithRunLoop(manager, CFRunLoopGetCurrent(), kCFRunLoopCommonModes);
    openResult = IOHIDManagerOpen(manager, kIOHIDOptionsTypeNone);
  }

  if (watching(openResult)) {
    // Before the state is first read, so that no change between the two goes unheard. Without
    // it pelloran still reports Fn; only secure input goes unreported.
    watchConsoleSecurity();
    emit("ready");
    // Secure input already on is said right after "ready".
    reportSecureInput();
    // From here on all work happens in hidValueCallback, hidRemovalCallback and the
    // console-security callback, on this thread.
    CFRunLoopRun();
    return 0;
  }

  emitError(openFailureMessage(openResult));
  std::exit(1);
}
