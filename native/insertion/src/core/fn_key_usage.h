// What macOS does on a lone press of Fn (the Globe key), from the user's preferences.
#pragma once

#include <cstdint>

namespace insertion {

// "Press 🌐 key to" in System Settings > Keyboard: the "AppleFnUsageType" preference of
// "com.apple.HIToolbox" (0 Do Nothing, 1 Change Input Source, 2 Show Emoji & Symbols, 3 Start
// Dictation, as `defaults write com.apple.HIToolbox AppleFnUsageType -int N` sets it).
struct FnUsageType {
  bool set = false;  // the preference holds a number; an account that never changed it has none
  int64_t value = 0;
};

FnUsageType ReadFnUsageType();

// Whether a keyboard's modifier key mapping (System Settings > Keyboard > Modifier Keys) sends
// Fn to No Action, so that macOS does nothing on that keyboard's Fn.
bool SomeKeyboardMapsFnToNoAction();

}  // namespace insertion
