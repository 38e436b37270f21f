// CoreGraphics keyboard events: the framework on macOS, the simulated desktop elsewhere.
#pragma once

#include "platform/core_foundation.h"

#if defined(__APPLE__)
#include <CoreGraphics/CoreGraphics.h>
#else
#include "sim/core_graphics.h"
#endif
