// The HID manager's device-removal callback.
#pragma once

#include "platform/iokit_hid.h"

namespace pelloran {

// Runs on the main thread, from its run loop, when a device the manager took goes away (in most
// cases, unplugged), also one that could not be opened. The device is still valid here and is
// borrowed; the sender is the manager.
void hidRemovalCallback(void* context, IOReturn result, void* sender, IOHIDDeviceRef device);

}  // namespace pelloran
