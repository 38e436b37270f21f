// Event flags as UCKeyTranslate's modifierKeyState: the Carbon event modifiers shifted right by
// 8 bits, as UCKeyTranslate's documentation asks (HIToolbox's Events.h: cmdKey 1 << 8, shiftKey
// 1 << 9, alphaLock 1 << 10, optionKey 1 << 11, controlKey 1 << 12).
#pragma once

#include <cstdint>

#include "platform/core_graphics.h"

namespace platform {

inline uint32_t ModifierKeyState(CGEventFlags flags) {
  struct Bit {
    CGEventFlags flag;
    uint32_t state;
  };
  constexpr Bit kBits[] = {{kCGEventFlagMaskCommand, 0x01},
                           {kCGEventFlagMaskShift, 0x02},
                           {kCGEventFlagMaskAlphaShift, 0x04},
                           {kCGEventFlagMaskAlternate, 0x08},
                           {kCGEventFlagMaskControl, 0x10}};
  uint32_t state = 0;
  for (const Bit& bit : kBits) {
    if ((flags & bit.flag) != 0) state |= bit.state;
  }
  return state;
}

}  // namespace platform
