// The IOKit HID manager, values and elements: the framework on macOS, the simulated desktop elsewhere.
#pragma once

#include "platform/core_foundation.h"

#if defined(__APPLE__)
#include <IOKit/IOReturn.h>
#include <IOKit/hid/IOHIDElement.h>
#include <IOKit/hid/IOHIDKeys.h>
#include <IOKit/hid/IOHIDManager.h>
#include <IOKit/hid/IOHIDValue.h>
#else
#include "sim/iokit_hid.h"
#endif
