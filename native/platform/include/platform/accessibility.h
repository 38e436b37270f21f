// The accessibility interface of ApplicationServices: the simulated desktop where the build selects
// it, the framework on macOS.
#pragma once

#include "platform/core_foundation.h"

#if defined(DICTATION_PLATFORM_SIMULATED)
#include "sim/accessibility.h"
#elif defined(__APPLE__)
#include <ApplicationServices/ApplicationServices.h>
#else
#error "no platform: build for macOS, or select the simulated desktop"
#endif
