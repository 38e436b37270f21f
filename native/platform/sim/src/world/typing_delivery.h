// Keyboard events reaching the simulated desktop's applications: the focused text element of the
// application with keyboard focus (the frontmost one, or a non-activating panel that took it)
// takes each posted key as a text field would, reading a key without units on the current
// keyboard layout, as AppKit's text input does (a dead key's accent waits, per application, for
// the next key).
#pragma once

#include "sim/text_field.h"

namespace sim {

// Edits the focused element of the application with keyboard focus, when it holds text and is still
// there. A change of text also posts "AXValueChanged" for the element, as SetElementValue does.
// Caller holds neither the world lock nor the object registry.
void DeliverToFocusedElement(const KeyPress& key);

}  // namespace sim
