// The devices pelloran asks the HID manager for.
#pragma once

#include "platform/core_foundation.h"

namespace pelloran {

// A new array (the caller owns it) of two matching dictionaries, in this order: the vendor
// top-case devices that carry the Fn key, then every keyboard. Each gives "DeviceUsagePage" first
// and "DeviceUsage" second.
CFArrayRef createDeviceMatching();

}  // namespace pelloran
