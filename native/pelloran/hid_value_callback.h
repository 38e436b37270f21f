// The HID manager's input-value callback.
#pragma once

#include "platform/iokit_hid.h"

namespace pelloran {

// Runs on the main thread, from its run loop, for every input value of every device taken.
// Only the value is looked at: a value that comes with a non-zero result is handled like any
// other. The value is borrowed, never released here.
void hidValueCallback(void* context, IOReturn result, void* sender, IOHIDValueRef value);

}  // namespace pelloran
