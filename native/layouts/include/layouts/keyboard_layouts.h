// The current keyboard layout, and the keys that type characters on it. Keys are found by
// translating every key of the layout with UCKeyTranslate, as the layout's own data says, once per
// layout and per Command state: the translations are kept until the layout changes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core_graphics.h"

namespace layouts {

struct KeyboardLayoutInfo {
  std::string inputSourceId;  // "com.apple.keylayout.US"
  std::string localizedName;  // "U.S."
};

// A key and the Shift and Option flags (kCGEventFlagMaskShift, kCGEventFlagMaskAlternate) that
// type a character with it.
struct KeyStroke {
  CGKeyCode keyCode;
  CGEventFlags flags;
};

class KeyboardLayouts {
 public:
  KeyboardLayouts();
  ~KeyboardLayouts();
  KeyboardLayouts(const KeyboardLayouts&) = delete;
  KeyboardLayouts& operator=(const KeyboardLayouts&) = delete;

  // The current keyboard layout, or nullopt when the system reports none.
  std::optional<KeyboardLayoutInfo> Current();

  // The key that types `character` (one UTF-16 unit, or a surrogate pair) on the current layout
  // while the Command and Control of `held` are down, as layouts such as "Dvorak - QWERTY ⌘"
  // switch keys under Command. Its flags are all the Shift and Option the key needs (the Shift
  // and Option of `held` are not taken as held): none if it can, then Shift, Option,
  // Shift-Option, the lowest key code first. Nullopt when no key types it by itself (a dead key
  // types nothing by itself), or there is no layout.
  std::optional<KeyStroke> KeyFor(std::u16string_view character, CGEventFlags held);

 private:
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

}  // namespace layouts
