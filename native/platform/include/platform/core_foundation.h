// CoreFoundation as the core code sees it: the simulated desktop where the build selects it,
// the framework on macOS.
#pragma once

#if defined(DICTATION_PLATFORM_SIMULATED)
#include "sim/core_foundation.h"
#elif defined(__APPLE__)
#include <CoreFoundation/CoreFoundation.h>
#else
#error "no platform: build for macOS, or select the simulated desktop"
#endif
