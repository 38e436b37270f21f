#include "fn_state.h"

namespace pelloran {

bool previousFnState = false;

const char* fnStateChange(uint32_t usagePage, uint32_t usage, long integer) {
  // Every key and control of every keyboard taken comes through here: leave after two compares.
  if (usagePage != kHIDPage_AppleVendorTopCase || usage != kHIDUsage_AV_TopCase_KeyboardFn) {
    return nullptr;
  }
  bool pressed = integer != 0;
  if (pressed == previousFnState) return nullptr;
  previousFnState = pressed;
  return pressed ? "fnDown" : "fnUp";
}

}  // namespace pelloran
