// CGEventFlags as UCKeyTranslate's modifierKeyState: the Carbon event modifiers shifted right by
// 8 bits (HIToolbox's Events.h: cmdKey 1 << 8, shiftKey 1 << 9, alphaLock 1 << 10, optionKey
// 1 << 11, controlKey 1 << 12; UCKeyTranslate's documentation says to pass modifiers >> 8).
#pragma once

#include <cstdint>

#include "platform/core_graphics.h"

namespace layouts {

uint32_t ModifierKeyState(CGEventFlags flags);

}  // namespace layouts
