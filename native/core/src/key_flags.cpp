#include "core/key_flags.h"

namespace core {

CGEventFlags FlagsForModifierMask(uint32_t mask) {
  // Not the ascending order of the flag values: bit 0 is Command and bit 3 is Control.
  constexpr CGEventFlags kFlagForBit[] = {kCGEventFlagMaskCommand, kCGEventFlagMaskShift,
                                          kCGEventFlagMaskAlternate, kCGEventFlagMaskControl};
  CGEventFlags flags = 0;
  for (uint32_t bit = 0; bit < 4; ++bit) {
    if ((mask & (1u << bit)) != 0) flags |= kFlagForBit[bit];
  }
  return flags;
}

}  // namespace core
