#include "character_keys.h"

namespace layouts {

CharacterKeys::CharacterKeys(const Translate& translate, CGEventFlags held) {
  const CGEventFlags kTried[] = {0, kCGEventFlagMaskShift, kCGEventFlagMaskAlternate,
                                 kCGEventFlagMaskShift | kCGEventFlagMaskAlternate};
  for (CGEventFlags added : kTried) {
    for (CGKeyCode key = 0; key < kKeyCodeCount; ++key) {
      std::u16string typed = translate(key, held | added);
      if (!typed.empty()) keys_.emplace(std::move(typed), KeyStroke{key, added});
    }
  }
}

std::optional<KeyStroke> CharacterKeys::Find(std::u16string_view character) const {
  auto found = keys_.find(std::u16string(character));
  if (found == keys_.end()) return std::nullopt;
  return found->second;
}

}  // namespace layouts
