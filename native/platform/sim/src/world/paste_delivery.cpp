#include "world/paste_delivery.h"

#include "core_foundation/cf_values.h"
#include "sim/pasteboard.h"
#include "text_input/layout_data.h"

namespace sim {

bool PastedText(const platform::pasteboard::Contents& contents, std::u16string* text) {
  bool found = false;
  std::u16string joined;
  for (const platform::pasteboard::Item& item : contents) {
    for (const platform::pasteboard::Representation& representation : item) {
      if (representation.type != kPlainTextType) continue;
      std::u16string units;
      if (!FromUtf8Exact(std::string(representation.data.begin(), representation.data.end()),
                         &units)) {
        return false;
      }
      if (found) joined += u'\n';
      joined += units;
      found = true;
      break;
    }
  }
  if (found) *text = std::move(joined);
  return found;
}

void PasteIntoFocusedElement(const KeyTarget& target) {
  std::u16string text;
  if (!PastedText(PasteboardContents(), &text) || text.empty()) return;
  InsertIntoFocusedElement(target, text);
}

bool DeliverPaste(const KeyTarget& target, const KeyPress& key) {
  if (!key.keyDown || (key.flags & kCGEventFlagMaskCommand) == 0 ||
      (key.flags & (kCGEventFlagMaskControl | kCGEventFlagMaskAlternate)) != 0) {
    return false;
  }
  // The menu's key equivalent is the character, as the layout gives it with Command held:
  // Command-V is key 9 on U.S., key 47 on Dvorak, and key 9 again on "Dvorak - QWERTY ⌘"; on
  // Russian, which types no Latin letters, the key where U.S. has V. So it is for every kind of
  // application: one that reads key codes syncs the clipboard and pastes by the key, as the
  // layout gives it.
  const std::u16string characters = KeyEquivalentOnCurrentLayout(key.keyCode, key.flags);
  if (characters != u"v" && characters != u"V") return false;
  PasteIntoFocusedElement(target);
  return true;
}

}  // namespace sim
