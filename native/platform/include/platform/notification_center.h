// CoreFoundation's distributed notification center: the simulated desktop where the build selects
// it, the framework on macOS.
#pragma once

#include "platform/core_foundation.h"

#if defined(DICTATION_PLATFORM_SIMULATED)
#include "sim/notification_center.h"
#elif defined(__APPLE__)
#include <CoreFoundation/CFNotificationCenter.h>
#else
#error "no platform: build for macOS, or select the simulated desktop"
#endif
