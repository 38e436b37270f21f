// Whether any process holds secure event input (IsSecureEventInputEnabled): the simulated desktop
// where the build selects it, Carbon's HIToolbox on macOS.
#pragma once

#include "platform/core_foundation.h"

#if defined(DICTATION_PLATFORM_SIMULATED)
#include "sim/secure_event_input.h"
#elif defined(__APPLE__)
#include "platform/mac/hitoolbox_secure_event_input_mac.h"
#else
#error "no platform: build for macOS, or select the simulated desktop"
#endif
