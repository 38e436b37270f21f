// The simulated desktop's "uchr" data: a model of our own, not Apple's resource format, that only
// its UCKeyTranslate reads. Code under test treats it as opaque, as it must treat the real data.
#pragma once

#include <cstdint>

#include <string>

#include "sim/core_graphics.h"
#include "sim/text_input_sources.h"
#include "text_input/layout_tables.h"

namespace sim {

struct LayoutData {
  uint32_t magic;  // kLayoutDataMagic
  uint32_t index;  // into LayoutTables()
};

constexpr uint32_t kLayoutDataMagic = 0x75636872;  // "uchr"

// The layout the data describes, or null when it is no layout data of the stand-in.
const LayoutTable* LayoutOfData(const void* data);

// UCKeyTranslate without the call trace, for the stand-in's own use (uc_key_translate.cpp).
OSStatus TranslateKey(const void* keyLayoutPtr, UInt16 virtualKeyCode, UInt16 keyAction,
                      UInt32 modifierKeyState, OptionBits keyTranslateOptions, UInt32* deadKeyState,
                      UniCharCount maxStringLength, UniCharCount* actualStringLength,
                      UniChar unicodeString[]);

// What a key going down types on the current layout with these flags, as an application's text
// input does: with the dead-key state given (and left for the next key), or, with none, as the
// key stands alone (a dead key gives its accent). Text_input_sources.cpp.
std::u16string TypeOnCurrentLayout(CGKeyCode key, CGEventFlags flags, UInt32* deadKeyState);

// The key equivalent (a menu's Command chord) that a key going down with these flags matches, as
// AppKit matches it: by what it types on the current layout, or, where that layout is not
// ASCII-capable, on the U.S. layout. Text_input_sources.cpp.
std::u16string KeyEquivalentOnCurrentLayout(CGKeyCode key, CGEventFlags flags);

}  // namespace sim
