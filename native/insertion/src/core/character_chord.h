// Posting the key that types a character on the current keyboard layout, with modifiers held:
// Command-V as the layout types "v" with Command down, wherever its key is.
#pragma once

#include <string_view>

#include "layouts/keyboard_layouts.h"
#include "platform/core_graphics.h"

namespace insertion {

// Finds the key that types `character` (one UTF-16 unit or a surrogate pair) with the Command
// and Control of `modifiers` held (layouts::KeyboardLayouts::KeyFor), and presses and releases it
// with `modifiers` and the Shift and Option the character needs. False, with nothing posted, when
// no key types it (or it is not one character), without the permission to post events, or when
// the events cannot be made.
bool PostCharacterChord(layouts::KeyboardLayouts& keyboard, std::u16string_view character,
                        CGEventFlags modifiers);

// Command-V: Command with the key that types "v" on the current layout while Command is held,
// as applications match the key equivalent of Paste by character. A layout where no key types
// "v" under Command gets the key at the ANSI V position (kVK_ANSI_V), where AppKit's key
// equivalent matching falls back to an ASCII-capable layout. False when nothing was posted.
bool PostPasteChord(layouts::KeyboardLayouts& keyboard);

// The add-on's one cache of the current layout's keys, made on first use and kept for the
// process. Use it only under core::LockState().
layouts::KeyboardLayouts& AddonKeyboardLayouts();

}  // namespace insertion
