#include "core/character_chord.h"

#include <optional>

#include "core/keyboard_posting.h"

namespace insertion {

bool PostCharacterChord(layouts::KeyboardLayouts& keyboard, std::u16string_view character,
                        CGEventFlags modifiers) {
  std::optional<layouts::KeyStroke> key = keyboard.KeyFor(character, modifiers);
  if (!key) return false;
  return core::PostChord(key->keyCode, modifiers | key->flags);
}

bool PostPasteChord(layouts::KeyboardLayouts& keyboard) {
  constexpr CGKeyCode kAnsiV = 0x09;  // kVK_ANSI_V
  std::optional<layouts::KeyStroke> key = keyboard.KeyFor(u"v", kCGEventFlagMaskCommand);
  if (!key) return core::PostChord(kAnsiV, kCGEventFlagMaskCommand);
  return core::PostChord(key->keyCode, kCGEventFlagMaskCommand | key->flags);
}

layouts::KeyboardLayouts& AddonKeyboardLayouts() {
  // Never destroyed: another environment's thread may still call in during exit.
  static auto* keyboard = new layouts::KeyboardLayouts();
  return *keyboard;
}

}  // namespace insertion
