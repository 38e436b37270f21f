#include "core/key_insertion.h"

#include <optional>

#include "core/keyboard_posting.h"
#include "core/text_chunks.h"

namespace insertion {

std::size_t PostNextKeys(layouts::KeyboardLayouts& keyboard, std::u16string_view text,
                         std::size_t start, const KeyInsertion& how) {
  if (!how.keyCodes) {
    std::size_t length = core::ChunkLength(text, start, how.chunkUnits);
    return core::PostKeyStroke(0, 0, text.substr(start, length)) ? length : 0;
  }
  // One character: a surrogate pair travels whole.
  std::size_t length = core::ChunkLength(text, start, 1);
  std::u16string_view character = text.substr(start, length);
  // A new line is the Return key, which layouts give "\r", not the "\n" of a transcript.
  constexpr CGKeyCode kReturn = 0x24;  // kVK_Return
  if (character == u"\n" || character == u"\r") {
    return core::PostKeyStroke(kReturn, 0, character) ? length : 0;
  }
  std::optional<layouts::KeyStroke> key = keyboard.KeyFor(character, 0);
  CGKeyCode keyCode = key ? key->keyCode : 0;
  CGEventFlags flags = key ? key->flags : 0;
  return core::PostKeyStroke(keyCode, flags, character) ? length : 0;
}

}  // namespace insertion
