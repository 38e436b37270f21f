#include "layouts/keyboard_layouts.h"

#include <map>

#include "character_keys.h"
#include "current_layout.h"
#include "platform/modifier_key_state.h"

namespace layouts {
namespace {

// The modifiers that choose a layout's table besides Shift and Option.
constexpr CGEventFlags kTableModifiers = kCGEventFlagMaskCommand | kCGEventFlagMaskControl;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool IsOneCharacter(std::u16string_view text) {
  if (text.size() == 1) return !IsHighSurrogate(text[0]) && !IsLowSurrogate(text[0]);
  return text.size() == 2 && IsHighSurrogate(text[0]) && IsLowSurrogate(text[1]);
}

}  // namespace

// The layout last seen, held so that its data stays where it is, and its keys per state of the
// table modifiers, made on first use.
struct KeyboardLayouts::Cache {
  std::optional<CurrentLayout> layout;
  std::map<CGEventFlags, CharacterKeys> keys;
};

KeyboardLayouts::KeyboardLayouts() : cache_(std::make_unique<Cache>()) {}
KeyboardLayouts::~KeyboardLayouts() = default;

std::optional<KeyboardLayoutInfo> KeyboardLayouts::Current() {
  std::optional<CurrentLayout> layout = CopyCurrentLayout();
  if (!layout) return std::nullopt;
  return KeyboardLayoutInfo{layout->inputSourceId, layout->localizedName};
}

std::optional<KeyStroke> KeyboardLayouts::KeyFor(std::u16string_view character, CGEventFlags held) {
  if (!IsOneCharacter(character)) return std::nullopt;
  std::optional<CurrentLayout> now = CopyCurrentLayout();
  if (!now || now->data == nullptr) return std::nullopt;
  std::optional<CurrentLayout>& last = cache_->layout;
  // The same source, data and keyboard type type the same: keep what was translated.
  if (!last || last->data != now->data || last->inputSourceId != now->inputSourceId ||
      last->keyboardType != now->keyboardType) {
    cache_->keys.clear();
    last = std::move(now);
  }
  const CGEventFlags table = held & kTableModifiers;
  auto found = cache_->keys.find(table);
  if (found == cache_->keys.end()) {
    const CurrentLayout& layout = *last;
    CharacterKeys::Translate translate = [&layout](CGKeyCode key, CGEventFlags flags) {
      return TranslateKey(layout, key, platform::ModifierKeyState(flags));
    };
    found = cache_->keys.emplace(table, CharacterKeys(translate, table)).first;
  }
  return found->second.Find(character);
}

}  // namespace layouts
