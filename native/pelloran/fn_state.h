// The Fn key's state and the decision that turns one HID input value into a key line or none.
#pragma once

#include <cstdint>

namespace pelloran {

// The usage of the Fn key's element. They also select the vendor top-case devices to match.
// (IOKit's usage tables may declare the same names at global scope; the namespace keeps ours
// apart.)
inline constexpr uint32_t kHIDPage_AppleVendorTopCase = 0xFF;
inline constexpr uint32_t kHIDUsage_AV_TopCase_KeyboardFn = 3;

// The Fn state last reported, true meaning pressed: one flag for every device together. Read and
// written on the main thread only.
extern bool previousFnState;

// For one input value (its element's usage page and usage, and its integer): "fnDown" or "fnUp"
// when the value is the Fn key's and changes previousFnState, which it then updates; null for
// anything else. Runs on the main thread.
const char* fnStateChange(uint32_t usagePage, uint32_t usage, long integer);

}  // namespace pelloran
