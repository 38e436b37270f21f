// Inserting as keystrokes: the text in Unicode keyboard events, or, for applications that read
// only key codes (remote desktops, virtual machines), each character on the key that types it.
#pragma once

#include <cstddef>
#include <string_view>

#include "layouts/keyboard_layouts.h"

namespace insertion {

struct KeyInsertion {
  bool keyCodes = false;        // each character on its own key, with Shift/Option
  std::size_t chunkUnits = 20;  // otherwise: the most units an event pair carries
};

// Posts the next event pair of the text, from `start` (inside the text): a chunk of units on key
// code 0, or with keyCodes one character on the key and the Shift and Option flags that type it
// on the current layout (key code 0 when no key does), carrying the character too. The units it
// took; 0 when nothing could be posted. The caller has checked the permission to post events.
std::size_t PostNextKeys(layouts::KeyboardLayouts& keyboard, std::u16string_view text,
                         std::size_t start, const KeyInsertion& how);

}  // namespace insertion
