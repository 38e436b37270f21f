// The keyboard layouts the simulated desktop offers: for each key, what it types with no
// modifier, Shift, Option and Shift-Option, and which of those are dead keys. The characters are
// Apple's layouts as UCKeyTranslate reports them on macOS, as captured in VS Code's keyboard
// layout files (src/vs/workbench/services/keybinding/browser/keyboardLayouts/*.darwin.ts:
// en = "U.S.", dvorak, fr = "French", de = "German", ru = "Russian"), keys named there by their
// DOM code and here by their virtual key code (HIToolbox's kVK_ANSI_ and kVK_ISO_ values).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sim {

struct LayoutKey {
  uint16_t keyCode;
  // None, Shift, Option, Shift-Option; empty where the key types nothing.
  const char16_t* output[4];
  uint8_t dead;  // bit i: output[i] is a dead key (its character is the accent it adds)
};

struct LayoutTable {
  const char* name;  // the control API's name for it
  const char16_t* inputSourceId;
  const char16_t* localizedName;
  const LayoutKey* keys;
  std::size_t keyCount;
  // The layout whose keys type while Command is held ("Dvorak - QWERTY ⌘" switches to the U.S.
  // layout), or null: the keys type as without Command.
  const LayoutTable* commandLayout;
  // Whether it types Latin letters (kTISPropertyInputSourceIsASCIICapable); Russian does not.
  bool asciiCapable = true;
};

// Every layout, the U.S. one first: the layout of a reset desktop.
const LayoutTable* const* LayoutTables(std::size_t* count);
const LayoutTable* FindLayoutTable(std::string_view name);

}  // namespace sim
