// The accessibility interface of ApplicationServices: the framework on macOS, the simulated desktop
// elsewhere.
#pragma once

#include "platform/core_foundation.h"

#if defined(__APPLE__)
#include <ApplicationServices/ApplicationServices.h>
#else
#include "sim/accessibility.h"
#endif
