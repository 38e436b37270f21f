// The keyboard events of the simulated desktop: every event created, and every post in order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sim/core_graphics.h"

namespace sim {

struct PostedKeyboardEvent {
  CGKeyCode keyCode;
  bool keyDown;
  CGEventFlags flags;    // at the time of the post
  std::u16string units;  // from CGEventKeyboardSetUnicodeString; empty when none was set
  CGEventTapLocation tap;
  // What the current keyboard layout types for the key with these flags, Command included, as
  // the key stands alone (a dead key: its accent); empty when nothing. A chord's character.
  std::u16string characters;
};

// The flags a new keyboard event carries before anyone sets them, besides the modifier state.
constexpr CGEventFlags kCreatedEventFlags = kCGEventFlagMaskNonCoalesced;

// The HID system's modifier state: the modifier keys held (or reported as held) right now, as
// flags. A keyboard event created while it is set carries these flags too, as on macOS, where
// creation takes the event source's current modifier state. ResetDesktop clears it.
void SetModifierFlags(CGEventFlags flags);
CGEventFlags ModifierFlags();

// The posts recorded since the last clear, in order (none while recording is off).
std::vector<PostedKeyboardEvent> PostedKeyboardEvents();
// Counted whether or not recording is on.
std::size_t PostedKeyboardEventCount();
std::size_t CreatedKeyboardEventCount();
void ClearKeyboardEvents();

// The key downs posted to busy applications (Application::eventDelayMs) that they have yet to
// handle, the one being handled included. A test waits for it to come to 0; ResetDesktop drops
// them all.
std::size_t PendingKeyboardEventCount();

}  // namespace sim
