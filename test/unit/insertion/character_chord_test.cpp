// Posting the key that types a character on the simulated desktop's keyboard layouts, with the
// modifiers held: which key goes out with which flags, and when nothing does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/character_chord.h"
#include "sim/calls.h"
#include "sim/desktop.h"
#include "sim/failures.h"
#include "sim/keyboard_events.h"
#include "sim/keyboard_layout.h"
#include "sim/objects.h"

namespace {

constexpr CGEventFlags kCommand = kCGEventFlagMaskCommand;
constexpr CGEventFlags kShift = kCGEventFlagMaskShift;
constexpr CGEventFlags kOption = kCGEventFlagMaskAlternate;
constexpr CGEventFlags kControl = kCGEventFlagMaskControl;

struct Posted {
  CGKeyCode keyCode;
  bool keyDown;
  CGEventFlags flags;
  bool operator==(const Posted& other) const {
    return keyCode == other.keyCode && keyDown == other.keyDown && flags == other.flags;
  }
};

void PrintTo(const Posted& posted, std::ostream* out) {
  *out << "key " << posted.keyCode << (posted.keyDown ? " down" : " up") << " flags 0x" << std::hex
       << posted.flags;
}

std::vector<Posted> PostedKeys() {
  std::vector<Posted> posted;
  for (const sim::PostedKeyboardEvent& event : sim::PostedKeyboardEvents()) {
    EXPECT_TRUE(event.units.empty()) << "a chord carries no Unicode string";
    posted.push_back({event.keyCode, event.keyDown, event.flags});
  }
  return posted;
}

class CharacterChord : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::ResetDesktop();
    sim::SetRecording(true);
  }
  void TearDown() override {
    EXPECT_EQ(sim::LiveObjectCount(), held_);
    EXPECT_EQ(sim::Faults(), std::vector<std::string>{});
    sim::ResetDesktop();
  }
  layouts::KeyboardLayouts keyboard_;
  std::size_t held_ = 0;  // the layout the cache holds, once it holds one
};

TEST_F(CharacterChord, PostsTheLayoutsKeyWithTheModifiersAndTheShiftAndOptionItNeeds) {
  struct Case {
    const char* layout;
    std::u16string character;
    CGEventFlags modifiers;
    CGKeyCode keyCode;
    CGEventFlags flags;  // on both events
  };
  const Case cases[] = {
      {"us", u"v", kCommand, 0x09, kCommand},
      {"dvorak", u"v", kCommand, 0x2F, kCommand},         // Command-V where Dvorak has V
      {"dvorak-qwerty", u"v", kCommand, 0x09, kCommand},  // QWERTY's V while Command is held
      {"dvorak-qwerty", u"v", 0, 0x2F, 0},                // Dvorak's V without it
      {"dvorak-qwerty", u"z", kCommand | kShift, 0x06, kCommand | kShift},  // redo
      {"french", u"a", 0, 0x0C, 0},
      {"french", u"a", kCommand, 0x0C, kCommand},  // select all on AZERTY
      {"french", u"1", 0, 0x12, kShift},           // AZERTY's digits need Shift
      {"german", u"z", kCommand, 0x10, kCommand},
      {"german", u"@", 0, 0x25, kOption},
      {"us", u"A", 0, 0x00, kShift},
      {"us", u"a", kShift, 0x00, kShift},  // a held Shift is posted as given
      {"us", u"ß", kControl, 0x01, kControl | kOption},
      {"russian", u"я", 0, 0x06, 0},
      {"russian", u"Я", kCommand, 0x06, kCommand | kShift},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " modifiers 0x" + std::to_string(c.modifiers) + " unit " +
                 std::to_string(static_cast<unsigned>(c.character[0])));
    ASSERT_TRUE(sim::SetKeyboardLayout(c.layout));
    sim::ClearKeyboardEvents();
    EXPECT_TRUE(insertion::PostCharacterChord(keyboard_, c.character, c.modifiers));
    EXPECT_EQ(PostedKeys(),
              (std::vector<Posted>{{c.keyCode, true, c.flags}, {c.keyCode, false, c.flags}}));
  }
  held_ = 1;
}

TEST_F(CharacterChord, PostsNothingWhenNoKeyTypesTheCharacter) {
  struct Case {
    const char* layout;
    std::u16string character;
    CGEventFlags modifiers;
  };
  const Case cases[] = {
      {"us", u"é", 0},              // only through the dead Option-E
      {"russian", u"v", kCommand},  // no Latin letter on the Russian layout
      {"us", u"я", 0},
      {"us", u"", 0},
      {"us", u"ab", 0},
      {"us", u"\xD83D", 0},        // half a pair
      {"us", u"\xD83D\xDE00", 0},  // a pair no key types
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " length " + std::to_string(c.character.size()));
    ASSERT_TRUE(sim::SetKeyboardLayout(c.layout));
    sim::ClearCalls();
    EXPECT_FALSE(insertion::PostCharacterChord(keyboard_, c.character, c.modifiers));
    EXPECT_EQ(sim::PostedKeyboardEventCount(), 0u);
    EXPECT_EQ(sim::CreatedKeyboardEventCount(), 0u);
    for (const std::string& call : sim::Calls()) {
      EXPECT_NE(call.rfind("CGPreflightPostEventAccess", 0), 0u) << "asked to post: " << call;
    }
  }
  held_ = 1;
}

TEST_F(CharacterChord, PostsNothingWithoutThePermissionOrWhenTheEventsCannotBeMade) {
  sim::SetPostEventAccess(false);
  EXPECT_FALSE(insertion::PostCharacterChord(keyboard_, u"v", kCommand));
  EXPECT_EQ(sim::CreatedKeyboardEventCount(), 0u);
  sim::SetPostEventAccess(true);
  sim::SetTrusted(false);
  EXPECT_FALSE(insertion::PostCharacterChord(keyboard_, u"v", kCommand));
  EXPECT_EQ(sim::CreatedKeyboardEventCount(), 0u);
  sim::SetTrusted(true);
  // No current keyboard layout: no key to find.
  ASSERT_TRUE(sim::InjectFailure("TISCopyCurrentKeyboardLayoutInputSource", {}));
  EXPECT_FALSE(insertion::PostCharacterChord(keyboard_, u"v", kCommand));
  EXPECT_EQ(sim::CreatedKeyboardEventCount(), 0u);
  for (int skip : {0, 1}) {
    sim::Injection injection;
    injection.skip = skip;
    ASSERT_TRUE(sim::InjectFailure("CGEventCreateKeyboardEvent", injection));
    EXPECT_FALSE(insertion::PostCharacterChord(keyboard_, u"v", kCommand)) << "skip " << skip;
  }
  EXPECT_EQ(sim::PostedKeyboardEventCount(), 0u);
  held_ = 1;
}

}  // namespace
