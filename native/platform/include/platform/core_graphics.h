// CoreGraphics keyboard events: the simulated desktop where the build selects it,
// the framework on macOS.
#pragma once

#include "platform/core_foundation.h"

#if defined(DICTATION_PLATFORM_SIMULATED)
#include "sim/core_graphics.h"
#elif defined(__APPLE__)
#include <CoreGraphics/CoreGraphics.h>
#else
#error "no platform: build for macOS, or select the simulated desktop"
#endif
