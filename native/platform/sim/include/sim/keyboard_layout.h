// The simulated desktop's current keyboard layout, which the text input sources report and
// UCKeyTranslate types with. ResetDesktop selects the U.S. layout.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The layouts by the names the control API takes: "us", "dvorak", "dvorak-qwerty" ("Dvorak -
// QWERTY ⌘": Dvorak, and QWERTY while Command is held), "french", "german", "russian".
std::vector<std::string> KeyboardLayoutNames();
// False, changing nothing, for a name that is none of them.
bool SetKeyboardLayout(std::string_view name);
std::string CurrentKeyboardLayout();

}  // namespace sim
