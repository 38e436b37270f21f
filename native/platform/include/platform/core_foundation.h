// CoreFoundation as the core code sees it: the framework on macOS, the simulated desktop elsewhere.
#pragma once

#if defined(__APPLE__)
#include <CoreFoundation/CoreFoundation.h>
#else
#include "sim/core_foundation.h"
#endif
