// The HID manager's input-value callback.
#pragma once

#include "platform/iokit_hid.h"

namespace pelloran {

// Runs on the main thread, from its run loop, for every input value of every device taken.
// The value and the sender are looked at: the manager registers this callback with each device it
// opens, and a device passes itself as the sender, which is how the keyboard that holds Fn is
// known. A value that comes with a non-zero result is handled like any other. The value is
// borrowed, never released here.
void hidValueCallback(void* context, IOReturn result, void* sender, IOHIDValueRef value);

}  // namespace pelloran
