// Device matching as the HID manager does it: a device is taken when it matches any one of the
// dictionaries it was given.
#pragma once

#include "iokit_hid/hid_objects.h"

namespace sim {

// `matching` is an array of dictionaries, or null for every device. Reads the objects directly and
// calls nothing that locks, so the world may call it under its mutex.
bool DeviceMatches(const __IOHIDDevice& device, CFArrayRef matching);

}  // namespace sim
