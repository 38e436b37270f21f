// Command-V reaching the simulated desktop's applications: the focused text element of the
// application the key went to takes the pasteboard's plain text, as a text field's paste: does.
#pragma once

#include <string>

#include "platform/pasteboard.h"
#include "sim/text_field.h"
#include "world/typing_delivery.h"

namespace sim {

constexpr CGKeyCode kKeyV = 0x09;  // kVK_ANSI_V

// The text a field pastes from these contents (NSPasteboard's stringForType: for plain text):
// the "public.utf8-plain-text" of each item that has it, joined by newlines. False when no item
// has it, or its data is not UTF-8 (NSString makes nil of it).
bool PastedText(const platform::pasteboard::Contents& contents, std::u16string* text);

// Inserts the pasteboard's plain text, as it is when called, into the target's focused text
// element at its selection (InsertIntoFocusedElement); nothing when the pasteboard has no text.
// Caller holds neither the world lock nor the object registry.
void PasteIntoFocusedElement(const KeyTarget& target);

// A key down of V with Command held, and neither Control nor Option: pastes and returns true.
// Any other key: false, and nothing is done. V is the key that types "v" on the current keyboard
// layout with those modifiers held.
bool DeliverPaste(const KeyTarget& target, const KeyPress& key);

}  // namespace sim
