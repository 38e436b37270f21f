// Whether an input method that composes (Japanese, Chinese, Korean) takes the keys now. It takes
// typed characters into its composition, synthetic Unicode keystrokes included, so text sent as
// keys may never reach the field.
#pragma once

namespace insertion {

// True when the current keyboard input source is not a plain keyboard layout but an input
// method or one of its modes (its kTISPropertyInputSourceType), as the text input sources say.
bool InputMethodComposes();

}  // namespace insertion
