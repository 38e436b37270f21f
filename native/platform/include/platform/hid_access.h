// IOKit's check and request of the HID privacy permissions (Input Monitoring): the simulated
// desktop where the build selects it, the framework on macOS.
#pragma once

#if defined(DICTATION_PLATFORM_SIMULATED)
#include "sim/hid_access.h"
#elif defined(__APPLE__)
#include <IOKit/hidsystem/IOHIDLib.h>
#else
#error "no platform: build for macOS, or select the simulated desktop"
#endif
