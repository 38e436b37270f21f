// Keys by character on the simulated desktop's keyboard layouts, with and without Command.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "layouts/keyboard_layouts.h"
#include "sim/calls.h"
#include "sim/desktop.h"
#include "sim/keyboard_layout.h"
#include "sim/objects.h"

namespace {

constexpr CGEventFlags kShift = kCGEventFlagMaskShift;
constexpr CGEventFlags kOption = kCGEventFlagMaskAlternate;
constexpr CGEventFlags kCommand = kCGEventFlagMaskCommand;

class KeyboardLayouts : public ::testing::Test {
 protected:
  void SetUp() override { sim::ResetDesktop(); }
  void TearDown() override {
    EXPECT_EQ(sim::Faults(), std::vector<std::string>{});
    sim::ResetDesktop();
  }
};

TEST_F(KeyboardLayouts, SayWhichLayoutIsCurrent) {
  layouts::KeyboardLayouts keyboard;
  std::optional<layouts::KeyboardLayoutInfo> info = keyboard.Current();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->inputSourceId, "com.apple.keylayout.US");
  EXPECT_EQ(info->localizedName, "U.S.");
  sim::SetKeyboardLayout("dvorak-qwerty");
  info = keyboard.Current();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->inputSourceId, "com.apple.keylayout.DVORAK-QWERTYCMD");
  EXPECT_EQ(info->localizedName, "Dvorak - QWERTY ⌘");
}

TEST_F(KeyboardLayouts, FindTheKeyThatTypesACharacterWithTheModifiersHeld) {
  struct Case {
    const char* layout;
    std::u16string character;
    CGEventFlags held;
    std::optional<layouts::KeyStroke> key;  // nullopt: no key types it
  };
  using K = layouts::KeyStroke;
  const Case cases[] = {
      {"us", u"a", 0, K{0x00, 0}},
      {"us", u"A", 0, K{0x00, kShift}},
      {"us", u"v", kCommand, K{0x09, 0}},
      {"us", u"z", 0, K{0x06, 0}},
      {"us", u"@", 0, K{0x13, kShift}},
      {"us", u"ß", 0, K{0x01, kOption}},
      {"us", u"é", 0, std::nullopt},  // only through the dead Option-E
      // Option-E is a dead key, which alone types nothing; Shift-Option-E types the accent.
      {"us", u"´", 0, K{0x0E, kShift | kOption}},
      {"french", u"^", 0, std::nullopt},  // only on a dead key
      {"us", u"5", 0, K{0x17, 0}},
      {"us", u"я", 0, std::nullopt},
      {"dvorak", u"v", 0, K{0x2F, 0}},
      {"dvorak", u"v", kCommand, K{0x2F, 0}},  // Dvorak keeps its keys with Command
      {"dvorak", u"q", 0, K{0x07, 0}},
      {"dvorak", u"z", 0, K{0x2C, 0}},
      {"dvorak-qwerty", u"v", 0, K{0x2F, 0}},
      {"dvorak-qwerty", u"v", kCommand, K{0x09, 0}},  // QWERTY while Command is held
      {"dvorak-qwerty", u"a", kCommand, K{0x00, 0}},
      {"dvorak-qwerty", u"q", kCommand, K{0x0C, 0}},
      {"dvorak-qwerty", u"@", kCommand, K{0x13, kShift}},
      {"french", u"a", 0, K{0x0C, 0}},
      {"french", u"q", 0, K{0x00, 0}},
      {"french", u"z", 0, K{0x0D, 0}},
      {"french", u"é", 0, K{0x13, 0}},
      {"french", u"@", 0, K{0x0A, 0}},
      {"french", u"1", 0, K{0x12, kShift}},
      {"french", u"v", kCommand, K{0x09, 0}},
      {"german", u"y", 0, K{0x06, 0}},
      {"german", u"z", 0, K{0x10, 0}},
      {"german", u"ü", 0, K{0x21, 0}},
      {"german", u"ß", 0, K{0x1B, 0}},
      {"german", u"@", 0, K{0x25, kOption}},
      {"german", u"0", 0, K{0x1D, 0}},
      {"russian", u"я", 0, K{0x06, 0}},
      {"russian", u"Я", 0, K{0x06, kShift}},
      {"russian", u"@", 0, K{0x13, kOption}},
      {"russian", u"v", kCommand, std::nullopt},
      {"russian", u"a", 0, std::nullopt},
      {"russian", u"7", 0, K{0x1A, 0}},
  };
  layouts::KeyboardLayouts keyboard;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " held " + std::to_string(c.held) + " unit " +
                 std::to_string(static_cast<unsigned>(c.character[0])));
    ASSERT_TRUE(sim::SetKeyboardLayout(c.layout));
    std::optional<layouts::KeyStroke> found = keyboard.KeyFor(c.character, c.held);
    ASSERT_EQ(found.has_value(), c.key.has_value());
    if (!found) continue;
    EXPECT_EQ(found->keyCode, c.key->keyCode);
    EXPECT_EQ(found->flags, c.key->flags);
  }
}

TEST_F(KeyboardLayouts, TakeOneCharacterOnly) {
  layouts::KeyboardLayouts keyboard;
  EXPECT_FALSE(keyboard.KeyFor(u"", 0));
  EXPECT_FALSE(keyboard.KeyFor(u"ab", 0));
  EXPECT_FALSE(keyboard.KeyFor(u"\xD83D", 0));        // half a pair
  EXPECT_FALSE(keyboard.KeyFor(u"\xD83D\xDE00", 0));  // a whole pair no key types
}

TEST_F(KeyboardLayouts, TranslateEachLayoutOnceAndAgainWhenItChanges) {
  const auto translations = [] {
    std::size_t count = 0;
    for (const std::string& call : sim::Calls()) count += call.rfind("UCKeyTranslate", 0) == 0;
    return count;
  };
  layouts::KeyboardLayouts keyboard;
  ASSERT_TRUE(keyboard.KeyFor(u"a", 0));
  const std::size_t once = translations();
  EXPECT_GT(once, 0u);
  const std::size_t live = sim::LiveObjectCount();
  for (char16_t letter = u'a'; letter <= u'z'; ++letter) {
    ASSERT_TRUE(keyboard.KeyFor(std::u16string(1, letter), 0));
  }
  EXPECT_EQ(translations(), once);          // a long text translates no key again
  EXPECT_EQ(sim::LiveObjectCount(), live);  // the held layout only, no copy kept per call
  ASSERT_TRUE(keyboard.KeyFor(u"v", kCommand));
  EXPECT_EQ(translations(), 2 * once);  // Command held: the layout's keys once more
  sim::SetKeyboardLayout("german");
  std::optional<layouts::KeyStroke> z = keyboard.KeyFor(u"z", 0);
  ASSERT_TRUE(z);
  EXPECT_EQ(z->keyCode, 0x10);
  EXPECT_EQ(translations(), 3 * once);
  sim::SetKeyboardLayout("us");
  z = keyboard.KeyFor(u"z", 0);
  ASSERT_TRUE(z);
  EXPECT_EQ(z->keyCode, 0x06);
}

}  // namespace
