// The Fn key's state and the decisions that turn one HID input value, or the removal of a device,
// into a key line or none.
#pragma once

#include <cstdint>

#include "trigger_key.h"

namespace pelloran {

// The usages of the Fn key's element. Apple's keyboards report Fn on one of two vendor pages: the
// top-case page, or the vendor keyboard page; Apple's own HID event driver takes either as the Fn
// key. The top-case pair also selects the vendor top-case devices to match. (IOKit's usage tables
// may declare the same names at global scope; the namespace keeps ours apart.)
inline constexpr uint32_t kHIDPage_AppleVendorTopCase = 0xFF;
inline constexpr uint32_t kHIDUsage_AV_TopCase_KeyboardFn = 3;
inline constexpr uint32_t kHIDPage_AppleVendorKeyboard = 0xFF01;
inline constexpr uint32_t kHIDUsage_AppleVendorKeyboard_Function = 3;

// The key whose values change the state: Fn unless pelloran was told another. Set once, before
// the HID manager is opened.
extern TriggerKey watchedKey;

// The Fn state last reported, true meaning pressed: one flag for every device and both pages
// together. Read and written on the main thread only.
extern bool previousFnState;

// The device of the latest value that reported Fn pressed, while previousFnState is true; null
// while it is false. With two keyboards pressing Fn at once it is the later one. Only compared,
// never used to reach the device. Main thread only.
extern const void* fnPressingDevice;

// For one input value (its element's usage page and usage, its integer, and the device that
// reported it): "fnDown" or "fnUp" when the value is watchedKey's and changes previousFnState,
// which it then updates; null for anything else. Runs on the main thread.
const char* fnStateChange(uint32_t usagePage, uint32_t usage, long integer, const void* device);

// For a device that has gone: "fnUp" when it is fnPressingDevice, so that a keyboard unplugged
// while Fn is held still ends the press; null for any other device, and while Fn is released.
// Runs on the main thread.
const char* fnDeviceRemoved(const void* device);

// For secure event input that has begun: "fnUp" while Fn is pressed, which releases it, since the
// keyboards' values (the release among them) no longer reach this process; null while Fn is
// released. Runs on the main thread.
const char* fnSecureInputBegan();

}  // namespace pelloran
