// The IOKit HID manager, values and elements, and IOKitLib's interest notifications: the
// simulated desktop where the build selects it, the framework on macOS.
#pragma once

#include "platform/core_foundation.h"

#if defined(DICTATION_PLATFORM_SIMULATED)
#include "sim/iokit_hid.h"
#elif defined(__APPLE__)
#include <IOKit/IOKitLib.h>
#include <IOKit/IOMessage.h>
#include <IOKit/IOReturn.h>
#include <IOKit/hid/IOHIDElement.h>
#include <IOKit/hid/IOHIDKeys.h>
#include <IOKit/hid/IOHIDManager.h>
#include <IOKit/hid/IOHIDValue.h>
#else
#error "no platform: build for macOS, or select the simulated desktop"
#endif
