// The simulated desktop's keyboard layouts: the current input source and its properties, and
// UCKeyTranslate over its layout data, dead keys included.
#include <gtest/gtest.h>

#include <string>

#include "cf_string_utf8.h"
#include "platform/cf_ptr.h"
#include "platform/text_input_sources.h"
#include "sim/desktop.h"
#include "sim/keyboard_layout.h"
#include "sim/objects.h"

namespace {

using platform::CfPtr;
using testing_support::Utf8OfString;

constexpr UInt32 kShift = 0x02;
constexpr UInt32 kOption = 0x08;
constexpr UInt32 kCommand = 0x01;

class TextInputSources : public ::testing::Test {
 protected:
  void SetUp() override { sim::ResetDesktop(); }
  void TearDown() override {
    EXPECT_EQ(sim::Faults(), std::vector<std::string>{});
    sim::ResetDesktop();
  }
};

// The current layout's layout data; the source is held by `source`.
const UCKeyboardLayout* LayoutData(CfPtr<TISInputSourceRef>* source) {
  *source = CfPtr<TISInputSourceRef>::Adopt(TISCopyCurrentKeyboardLayoutInputSource());
  auto data = static_cast<CFDataRef>(
      TISGetInputSourceProperty(source->get(), kTISPropertyUnicodeKeyLayoutData));
  return reinterpret_cast<const UCKeyboardLayout*>(CFDataGetBytePtr(data));
}

struct Typed {
  OSStatus status;
  std::u16string text;
};

Typed Translate(const UCKeyboardLayout* data, UInt16 key, UInt32 modifiers, UInt32* deadKeyState,
                OptionBits options = 0, UniCharCount room = 4) {
  UniChar units[4] = {};
  UniCharCount length = 99;
  OSStatus status = UCKeyTranslate(data, key, kUCKeyActionDown, modifiers, LMGetKbdType(), options,
                                   deadKeyState, room, &length, units);
  return {status,
          std::u16string(reinterpret_cast<const char16_t*>(units), status == 0 ? length : 0)};
}

TEST_F(TextInputSources, TheCurrentLayoutSaysWhichItIsAndResetSelectsUs) {
  struct Case {
    const char* name;
    const char* id;
    const char* localized;
  };
  const Case cases[] = {
      {"us", "com.apple.keylayout.US", "U.S."},
      {"dvorak", "com.apple.keylayout.Dvorak", "Dvorak"},
      {"dvorak-qwerty", "com.apple.keylayout.DVORAK-QWERTYCMD", "Dvorak - QWERTY ⌘"},
      {"french", "com.apple.keylayout.French", "French"},
      {"german", "com.apple.keylayout.German", "German"},
      {"russian", "com.apple.keylayout.Russian", "Russian"},
  };
  const std::size_t before = sim::LiveObjectCount();
  for (const Case& c : cases) {
    ASSERT_TRUE(sim::SetKeyboardLayout(c.name));
    auto source = CfPtr<TISInputSourceRef>::Adopt(TISCopyCurrentKeyboardLayoutInputSource());
    ASSERT_TRUE(source);
    EXPECT_EQ(CFGetTypeID(source.get()), TISInputSourceGetTypeID());
    EXPECT_EQ(Utf8OfString(TISGetInputSourceProperty(source.get(), kTISPropertyInputSourceID)),
              c.id);
    EXPECT_EQ(Utf8OfString(TISGetInputSourceProperty(source.get(), kTISPropertyLocalizedName)),
              c.localized);
    auto data = static_cast<CFDataRef>(
        TISGetInputSourceProperty(source.get(), kTISPropertyUnicodeKeyLayoutData));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(CFGetTypeID(data), CFDataGetTypeID());
    EXPECT_GT(CFDataGetLength(data), 0);
    EXPECT_EQ(TISGetInputSourceProperty(source.get(), kTISPropertyInputSourceType),
              kTISTypeKeyboardLayout);
    EXPECT_EQ(TISGetInputSourceProperty(source.get(), CFSTR("TISPropertyInputModeID")), nullptr);
  }
  // Each copy of the source is the caller's to release; the properties are the source's.
  EXPECT_EQ(sim::LiveObjectCount(), before);
  EXPECT_FALSE(sim::SetKeyboardLayout("colemak"));
  EXPECT_EQ(sim::CurrentKeyboardLayout(), "russian");
  sim::ResetDesktop();
  EXPECT_EQ(sim::CurrentKeyboardLayout(), "us");
}

TEST_F(TextInputSources, KeysTypeTheLayoutsCharactersPerModifierState) {
  struct Case {
    const char* layout;
    UInt16 key;
    UInt32 modifiers;
    std::u16string typed;
  };
  const Case cases[] = {
      {"us", 0x00, 0, u"a"},
      {"us", 0x00, kShift, u"A"},
      {"us", 0x00, kOption, u"å"},
      {"us", 0x00, kShift | kOption, u"Å"},
      {"us", 0x09, kCommand, u"v"},
      {"dvorak", 0x09, 0, u"k"},
      {"dvorak", 0x2F, 0, u"v"},
      {"dvorak", 0x2F, kCommand, u"v"},
      {"dvorak-qwerty", 0x2F, 0, u"v"},
      {"dvorak-qwerty", 0x2F, kCommand, u"."},
      {"dvorak-qwerty", 0x09, kCommand, u"v"},
      {"dvorak-qwerty", 0x09, kCommand | kShift, u"V"},
      {"french", 0x0C, 0, u"a"},
      {"french", 0x13, 0, u"é"},
      {"french", 0x13, kShift, u"2"},
      {"french", 0x0A, 0, u"@"},
      {"german", 0x10, 0, u"z"},
      {"german", 0x1B, 0, u"ß"},
      {"german", 0x25, kOption, u"@"},
      {"russian", 0x06, 0, u"я"},
      {"russian", 0x09, kCommand, u"м"},
      {"us", 0x7A, 0, u""},  // F1 types nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " key " + std::to_string(c.key) + " modifiers " +
                 std::to_string(c.modifiers));
    ASSERT_TRUE(sim::SetKeyboardLayout(c.layout));
    CfPtr<TISInputSourceRef> source;
    const UCKeyboardLayout* data = LayoutData(&source);
    UInt32 dead = 0;
    Typed typed = Translate(data, c.key, c.modifiers, &dead, kUCKeyTranslateNoDeadKeysMask);
    EXPECT_EQ(typed.status, 0);
    EXPECT_EQ(typed.text, c.typed);
    EXPECT_EQ(dead, 0u);
  }
}

TEST_F(TextInputSources, DeadKeysHoldTheirAccentForTheNextKeyUnlessTold) {
  CfPtr<TISInputSourceRef> source;
  const UCKeyboardLayout* data = LayoutData(&source);  // U.S.: Option-E is the acute accent
  UInt32 dead = 0;
  Typed typed = Translate(data, 0x0E, kOption, &dead);
  EXPECT_EQ(typed.status, 0);
  EXPECT_EQ(typed.text, u"");
  EXPECT_NE(dead, 0u);
  EXPECT_EQ(Translate(data, 0x0E, 0, &dead).text, u"é");
  EXPECT_EQ(dead, 0u);
  // A key the accent does not combine with: both, and the state is gone.
  Translate(data, 0x0E, kOption, &dead);
  EXPECT_EQ(Translate(data, 0x07, 0, &dead).text, u"´x");
  EXPECT_EQ(dead, 0u);
  Translate(data, 0x0E, kOption, &dead);
  EXPECT_EQ(Translate(data, 0x31, 0, &dead).text, u"´");
  // With kUCKeyTranslateNoDeadKeysMask the accent types at once and no state is entered.
  typed = Translate(data, 0x0E, kOption, &dead, kUCKeyTranslateNoDeadKeysMask);
  EXPECT_EQ(typed.text, u"´");
  EXPECT_EQ(dead, 0u);
}

TEST_F(TextInputSources, TranslationRefusesWhatIsNoLayoutAndTooSmallABuffer) {
  CfPtr<TISInputSourceRef> source;
  const UCKeyboardLayout* data = LayoutData(&source);
  UInt32 dead = 0;
  const UInt32 notALayout[4] = {};
  EXPECT_EQ(Translate(reinterpret_cast<const UCKeyboardLayout*>(notALayout), 0, 0, &dead).status,
            -50);
  EXPECT_EQ(Translate(nullptr, 0, 0, &dead).status, -50);
  Translate(data, 0x0E, kOption, &dead);
  EXPECT_EQ(Translate(data, 0x07, 0, &dead, 0, 1).status, -25340);  // "´x" needs two
  UniCharCount length = 7;
  UniChar unit = 0;
  EXPECT_EQ(UCKeyTranslate(data, 0x00, kUCKeyActionUp, 0, 0, 0, &dead, 1, &length, &unit), 0);
  EXPECT_EQ(length, 0u);
}

}  // namespace
