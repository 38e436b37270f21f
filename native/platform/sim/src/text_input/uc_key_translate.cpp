// UCKeyTranslate of the simulated desktop over its own layout data (layout_data.h), with the
// behaviour CarbonCore's UnicodeUtilities.h and Apple's documentation give it:
// - modifierKeyState is the Carbon modifiers >> 8 (Command 0x01, Shift 0x02, Option 0x08);
//   Caps Lock and Control are not modelled and type as without them;
// - a dead key pressed with no dead-key state sets *deadKeyState and types nothing, unless
//   kUCKeyTranslateNoDeadKeysMask is given, which types the accent on its own instead;
// - a key pressed with a dead-key state types the accented character when there is one, else
//   the accent followed by the key's character (Space: the accent alone), and clears the state;
// - a key going up types nothing; kUCKeyActionDisplay types as with no dead keys;
// - a layout other than the stand-in's, a null state or output pointer, is paramErr (-50); an
//   output buffer too small for the characters is kUCOutputBufferTooSmall (-25340).
// Every layout types the same for every keyboard type.
#include <cstring>
#include <string>
#include <string_view>

#include "instrumentation/call_trace.h"
#include "sim/text_input_sources.h"
#include "text_input/layout_data.h"

namespace sim {
namespace {

constexpr OSStatus kParamErr = -50;
constexpr OSStatus kOutputBufferTooSmall = -25340;

constexpr UInt32 kCommand = 0x01;
constexpr UInt32 kShift = 0x02;
constexpr UInt32 kOption = 0x08;

// Each accent with the letters it combines with, in pairs: letter, accented letter.
struct Accent {
  char16_t accent;
  const char16_t* pairs;
};
constexpr Accent kAccents[] = {
    {u'´', u"aáeéiíoóuúyýAÁEÉIÍOÓUÚYÝ"},
    {u'`', u"aàeèiìoòuùAÀEÈIÌOÒUÙ"},
    {u'ˆ', u"aâeêiîoôuûAÂEÊIÎOÔUÛ"},
    {u'^', u"aâeêiîoôuûAÂEÊIÎOÔUÛ"},
    {u'¨', u"aäeëiïoöuüyÿAÄEËIÏOÖUÜYŸ"},
    {u'˜', u"aãnñoõAÃNÑOÕ"},
    {u'~', u"aãnñoõAÃNÑOÕ"},
};

// The accented character, or 0 when the accent does not combine with the character.
char16_t Combine(char16_t accent, std::u16string_view character) {
  if (character.size() != 1) return 0;
  for (const Accent& entry : kAccents) {
    if (entry.accent != accent) continue;
    for (const char16_t* pair = entry.pairs; pair[0] != 0; pair += 2) {
      if (pair[0] == character[0]) return pair[1];
    }
  }
  return 0;
}

const LayoutKey* FindKey(const LayoutTable& table, UInt16 keyCode) {
  for (std::size_t i = 0; i < table.keyCount; ++i) {
    if (table.keys[i].keyCode == keyCode) return &table.keys[i];
  }
  return nullptr;
}

}  // namespace

const LayoutTable* LayoutOfData(const void* data) {
  if (data == nullptr) return nullptr;
  LayoutData header;
  std::memcpy(&header, data, sizeof header);
  std::size_t count;
  const LayoutTable* const* tables = LayoutTables(&count);
  if (header.magic != kLayoutDataMagic || header.index >= count) return nullptr;
  return tables[header.index];
}

OSStatus TranslateKey(const void* keyLayoutPtr, UInt16 virtualKeyCode, UInt16 keyAction,
                      UInt32 modifierKeyState, OptionBits keyTranslateOptions, UInt32* deadKeyState,
                      UniCharCount maxStringLength, UniCharCount* actualStringLength,
                      UniChar unicodeString[]) {
  const sim::LayoutTable* table = sim::LayoutOfData(keyLayoutPtr);
  if (table == nullptr || deadKeyState == nullptr || actualStringLength == nullptr ||
      (unicodeString == nullptr && maxStringLength > 0) || keyAction > kUCKeyActionDisplay) {
    return sim::kParamErr;
  }
  *actualStringLength = 0;
  if (keyAction == kUCKeyActionUp) return 0;
  if ((modifierKeyState & sim::kCommand) != 0 && table->commandLayout != nullptr) {
    table = table->commandLayout;
  }
  const bool shift = (modifierKeyState & sim::kShift) != 0;
  const bool option = (modifierKeyState & sim::kOption) != 0;
  const int column = (shift ? 1 : 0) + (option ? 2 : 0);
  const sim::LayoutKey* key = sim::FindKey(*table, virtualKeyCode);
  std::u16string_view typed = key != nullptr ? key->output[column] : u"";
  const bool dead = key != nullptr && (key->dead & (1u << column)) != 0 && !typed.empty();
  const bool noDeadKeys = (keyTranslateOptions & kUCKeyTranslateNoDeadKeysMask) != 0 ||
                          keyAction == kUCKeyActionDisplay;

  std::u16string output;
  if (*deadKeyState != 0) {
    const auto accent = static_cast<char16_t>(*deadKeyState);
    const char16_t combined = sim::Combine(accent, typed);
    if (combined != 0) {
      output.push_back(combined);
    } else if (typed == u" ") {
      output.push_back(accent);  // Space types the accent alone
    } else {
      output.push_back(accent);
      output.append(typed);
    }
    *deadKeyState = 0;
  } else if (dead && !noDeadKeys) {
    *deadKeyState = typed[0];  // the state is the accent the next key takes
    return 0;
  } else {
    output.assign(typed);
  }
  if (output.size() > maxStringLength) return sim::kOutputBufferTooSmall;
  std::memcpy(unicodeString, output.data(), output.size() * sizeof(UniChar));
  *actualStringLength = output.size();
  return 0;
}

}  // namespace sim

extern "C" OSStatus UCKeyTranslate(const UCKeyboardLayout* keyLayoutPtr, UInt16 virtualKeyCode,
                                   UInt16 keyAction, UInt32 modifierKeyState, UInt32,
                                   OptionBits keyTranslateOptions, UInt32* deadKeyState,
                                   UniCharCount maxStringLength, UniCharCount* actualStringLength,
                                   UniChar unicodeString[]) {
  if (sim::Tracing()) sim::TraceCall("UCKeyTranslate " + std::to_string(virtualKeyCode));
  return sim::TranslateKey(keyLayoutPtr, virtualKeyCode, keyAction, modifierKeyState,
                           keyTranslateOptions, deadKeyState, maxStringLength, actualStringLength,
                           unicodeString);
}
