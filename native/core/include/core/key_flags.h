// The modifier mask of postKeyChord and the event flags it stands for.
#pragma once

#include <cstdint>

#include "platform/core_graphics.h"

namespace core {

// Bits 0 to 3 are Command, Shift, Option and Control, in that order; higher bits mean nothing.
CGEventFlags FlagsForModifierMask(uint32_t mask);

}  // namespace core
