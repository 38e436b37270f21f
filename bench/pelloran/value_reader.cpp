// The pelloran benchmark's baseline: set up as pelloran is (the same HID manager, matching,
// callback and run loop, ended by the end of standard input), with a callback that reads each
// value through the same getters and does nothing with it: no Fn state, no line.
#include <signal.h>

#include "device_matching.h"
#include "platform/core_foundation.h"
#include "platform/iokit_hid.h"
#include "stdin_watchdog.h"

namespace {

// Where the reads go, so that none of them can be dropped.
volatile CFIndex g_sink = 0;

void readValue(void* /*context*/, IOReturn /*result*/, void* /*sender*/, IOHIDValueRef value) {
  IOHIDElementRef element = IOHIDValueGetElement(value);
  uint32_t usagePage = IOHIDElementGetUsagePage(element);
  uint32_t usage = IOHIDElementGetUsage(element);
  CFIndex integer = IOHIDValueGetIntegerValue(value);
  g_sink = g_sink + usagePage + usage + integer;
}

}  // namespace

int main() {
  signal(SIGPIPE, SIG_IGN);
  if (!pelloran::startStdinWatchdog()) return 1;
  // Kept until the process ends, as pelloran keeps them.
  IOHIDManagerRef manager = IOHIDManagerCreate(kCFAllocatorDefault, kIOHIDOptionsTypeNone);
  if (manager == nullptr) return 1;
  IOHIDManagerSetDeviceMatchingMultiple(manager, pelloran::createDeviceMatching());
  IOHIDManagerRegisterInputValueCallback(manager, readValue, nullptr);
  IOHIDManagerScheduleWithRunLoop(manager, CFRunLoopGetCurrent(), kCFRunLoopCommonModes);
  if (IOHIDManagerOpen(manager, kIOHIDOptionsTypeNone) != kIOReturnSuccess) return 1;
  CFRunLoopRun();
  return 0;
}
