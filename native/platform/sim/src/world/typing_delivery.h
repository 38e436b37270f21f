// Keyboard events reaching the simulated desktop's applications: the focused text element of the
// application a key was posted to takes it as a text field would, reading a key without units on
// the current keyboard layout, as AppKit's text input does (a dead key's accent waits, per
// application, for the next key). What kind of application it is decides how it reads the key
// (sim/desktop.h): one that reads key codes drops the units, and an input method composes.
#pragma once

#include <sys/types.h>

#include <string_view>

#include "sim/text_field.h"

namespace sim {

// The application a key goes to: the launch that had keyboard focus when the key was posted. It
// takes the key only while that launch still runs; pid 0 names none.
struct KeyTarget {
  pid_t pid = 0;
  unsigned long launch = 0;
};

// Edits the target's focused element, when it holds text and is still there, with the key as
// that application reads it. A change of text also posts "AXValueChanged" for the element, as
// SetElementValue does. Caller holds neither the world lock nor the object registry.
void DeliverToFocusedElement(const KeyTarget& target, const KeyPress& key);

// Puts text in place of the selection of the target's focused text element, as a paste does:
// whatever kind of application it is, the text goes into the field as it is, and the caret
// follows it. Announced as a value change. Caller holds neither lock.
void InsertIntoFocusedElement(const KeyTarget& target, std::u16string_view text);

}  // namespace sim
