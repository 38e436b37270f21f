// The devices pelloran asks the HID manager for.
#pragma once

#include "platform/core_foundation.h"
#include "trigger_key.h"

namespace pelloran {

// A new array (the caller owns it) of matching dictionaries for the devices that carry `key`, with
// every keyboard last: for Fn the vendor top-case devices, then every keyboard; for a key of the
// consumer page the consumer control devices, then every keyboard; for a key of the keyboard page
// every keyboard alone. Each gives "DeviceUsagePage" first and "DeviceUsage" second.
CFArrayRef createDeviceMatching(TriggerKey key = TriggerKey::kFn);

}  // namespace pelloran
