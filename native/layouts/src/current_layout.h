// The current keyboard layout from the text input sources: the input source, held, and what it
// says of itself. The layout data belongs to the source and lives while it is held.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cf_ptr.h"
#include "platform/core_graphics.h"
#include "platform/text_input_sources.h"

namespace layouts {

struct CurrentLayout {
  platform::CfPtr<TISInputSourceRef> source;
  const UCKeyboardLayout* data = nullptr;  // null when the source has no "uchr" data
  uint32_t keyboardType = 0;
  std::string inputSourceId;
  std::string localizedName;
};

std::optional<CurrentLayout> CopyCurrentLayout();

// What UCKeyTranslate types for one key going down, from no dead-key state, with the
// modifierKeyState given. Empty when the key types nothing, when it is a dead key (which types
// nothing until the next key: the accent that kUCKeyTranslateNoDeadKeysMask would show is not
// what posting the key types), or when the translation fails.
std::u16string TranslateKey(const CurrentLayout& layout, CGKeyCode keyCode,
                            uint32_t modifierKeyState);

}  // namespace layouts
