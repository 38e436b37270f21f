// Keyboard events as a host posts them, for tests of what the simulated applications make of
// them: a key with its flags and, when given, a Unicode string.
#pragma once

#include <string_view>

#include "platform/core_foundation.h"
#include "platform/core_graphics.h"

namespace testing_support {

inline void PostKey(CGKeyCode key, bool down, std::u16string_view units = u"",
                    CGEventFlags flags = 0) {
  CGEventRef event = CGEventCreateKeyboardEvent(nullptr, key, down);
  CGEventSetFlags(event, flags);
  CGEventKeyboardSetUnicodeString(event, units.size(),
                                  reinterpret_cast<const UniChar*>(units.data()));
  CGEventPost(kCGHIDEventTap, event);
  CFRelease(event);
}

// The key goes down and comes up, both with the units and flags.
inline void PressKey(CGKeyCode key, std::u16string_view units = u"", CGEventFlags flags = 0) {
  PostKey(key, true, units, flags);
  PostKey(key, false, units, flags);
}

}  // namespace testing_support
