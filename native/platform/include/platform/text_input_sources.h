// Keyboard layouts as the text input sources give them, and UCKeyTranslate: the simulated desktop
// where the build selects it, the frameworks on macOS (CoreServices for UCKeyTranslate, Carbon's
// HIToolbox for the text input sources).
#pragma once

#include "platform/core_foundation.h"

#if defined(DICTATION_PLATFORM_SIMULATED)
#include "sim/text_input_sources.h"
#elif defined(__APPLE__)
#include <CoreServices/CoreServices.h>

#include "platform/mac/hitoolbox_text_input_mac.h"
#else
#error "no platform: build for macOS, or select the simulated desktop"
#endif
