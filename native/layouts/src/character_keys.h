// The characters that the keys of one layout type in one state of Command and Control, each
// with the first key and Shift/Option combination that types it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "layouts/keyboard_layouts.h"

namespace layouts {

// Virtual key codes run from 0 to 127.
constexpr CGKeyCode kKeyCodeCount = 128;

class CharacterKeys {
 public:
  // What a key types with these modifiers held (the held Command and Control, plus the Shift and
  // Option tried); empty when nothing.
  using Translate = std::function<std::u16string(CGKeyCode key, CGEventFlags flags)>;

  // Tries every key with no Shift or Option, then Shift, Option and Shift-Option, each added to
  // `held`; the first that types a character is its key.
  CharacterKeys(const Translate& translate, CGEventFlags held);

  std::optional<KeyStroke> Find(std::u16string_view character) const;

 private:
  std::unordered_map<std::u16string, KeyStroke> keys_;
};

}  // namespace layouts
