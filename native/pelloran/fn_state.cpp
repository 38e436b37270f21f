#include "fn_state.h"

namespace pelloran {

TriggerKey watchedKey = TriggerKey::kFn;
bool previousFnState = false;
const void* fnPressingDevice = nullptr;

const char* fnStateChange(uint32_t usagePage, uint32_t usage, long integer, const void* device) {
  if (!isTriggerUsage(watchedKey, usagePage, usage)) return nullptr;
  bool pressed = integer != 0;
  // Any release ends the press, from whichever device, so only a press names a device.
  fnPressingDevice = pressed ? device : nullptr;
  if (pressed == previousFnState) return nullptr;
  previousFnState = pressed;
  return pressed ? "fnDown" : "fnUp";
}

const char* fnDeviceRemoved(const void* device) {
  if (!previousFnState || device == nullptr || device != fnPressingDevice) return nullptr;
  previousFnState = false;
  fnPressingDevice = nullptr;
  return "fnUp";
}

const char* fnSecureInputBegan() {
  if (!previousFnState) return nullptr;
  previousFnState = false;
  fnPressingDevice = nullptr;
  return "fnUp";
}

}  // namespace pelloran
