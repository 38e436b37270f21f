// Posted keyboard events reaching the frontmost application's focused text element.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/accessibility.h"
#include "platform/cf_ptr.h"
#include "platform/core_graphics.h"
#include "posted_keys.h"
#include "sim/calls.h"
#include "sim/desktop.h"
#include "sim/keyboard_events.h"
#include "sim/keyboard_layout.h"
#include "sim/objects.h"
#include "sim/run_loop.h"
#include "sim/text_field.h"

namespace {

using platform::CfPtr;
using sim::ElementValue;
using Strings = std::vector<std::string>;

std::vector<std::string> g_notifications;

void Record(AXObserverRef, AXUIElementRef, CFStringRef name, void*) {
  char text[64] = {};
  CFStringGetCString(name, text, sizeof text, kCFStringEncodingUTF8);
  g_notifications.push_back(text);
}

using testing_support::PostKey;
using testing_support::PressKey;

ElementValue ValueOf(int element) {
  ElementValue value;
  EXPECT_TRUE(sim::ElementValueOf(element, &value));
  return value;
}

ElementValue RangeOf(int element) {
  ElementValue range;
  EXPECT_TRUE(sim::SelectedRangeOf(element, &range));
  return range;
}

void ExpectRange(const ElementValue& range, CFIndex location, CFIndex length) {
  ASSERT_EQ(range.kind, ElementValue::Kind::kRange);
  EXPECT_EQ(range.range.location, location);
  EXPECT_EQ(range.range.length, length);
}

// Application 7, frontmost, whose focused field holds "hello" with the caret after "he"; an
// observer of the field's value changes on the main run loop.
class TypingDelivery : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::ResetDesktop();
    g_notifications.clear();
    sim::Application app;
    app.pid = 7;
    ASSERT_TRUE(sim::AddApplication(app));
    field_ = sim::AddElement(7, ElementValue::Text(u"hello"), ElementValue::Range(2, 0));
    ASSERT_TRUE(sim::SetFocusedElement(7, field_, false));
    ASSERT_TRUE(sim::SetFrontmost(7));
    ASSERT_EQ(AXObserverCreate(7, Record, observer_.out()), kAXErrorSuccess);
    auto element = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(7));
    CfPtr<CFTypeRef> focused;
    ASSERT_EQ(
        AXUIElementCopyAttributeValue(element.get(), CFSTR("AXFocusedUIElement"), focused.out()),
        kAXErrorSuccess);
    ASSERT_EQ(AXObserverAddNotification(observer_.get(), static_cast<AXUIElementRef>(focused.get()),
                                        CFSTR("AXValueChanged"), nullptr),
              kAXErrorSuccess);
    CFRunLoopAddSource(CFRunLoopGetMain(), AXObserverGetRunLoopSource(observer_.get()),
                       kCFRunLoopDefaultMode);
  }
  void TearDown() override {
    CFRunLoopRemoveSource(CFRunLoopGetMain(), AXObserverGetRunLoopSource(observer_.get()),
                          kCFRunLoopDefaultMode);
    observer_.reset();
    EXPECT_EQ(sim::LiveObjectDescriptions(), Strings());
    EXPECT_EQ(sim::Faults(), Strings());
  }
  int field_ = 0;
  CfPtr<AXObserverRef> observer_;
};

TEST_F(TypingDelivery, TypedTextEditsTheFieldAndPostsOneValueChangePerKeyDown) {
  PressKey(sim::kKeyA, u"y, ");
  PressKey(sim::kKeyA, u"\U0001F600");
  EXPECT_EQ(ValueOf(field_).text, u"hey, \U0001F600llo");
  ExpectRange(RangeOf(field_), 7, 0);
  EXPECT_EQ(sim::PumpMainRunLoop(), 2u);
  EXPECT_EQ(g_notifications, (Strings{"AXValueChanged", "AXValueChanged"}));
  // Every event is still recorded as before.
  EXPECT_EQ(sim::PostedKeyboardEvents().size(), 4u);
}

TEST_F(TypingDelivery, CaretMovesSetTheRangeOnlyAndPostNothing) {
  PressKey(sim::kKeyLeftArrow);
  PressKey(sim::kKeyA, u"", kCGEventFlagMaskCommand);
  PressKey(sim::kKeyA, u"v", kCGEventFlagMaskCommand);  // a chord: nothing typed
  EXPECT_EQ(ValueOf(field_).text, u"hello");
  ExpectRange(RangeOf(field_), 0, 5);
  EXPECT_EQ(sim::PumpMainRunLoop(), 0u);
  EXPECT_TRUE(g_notifications.empty());
}

// A key without units types what the current layout gives it, as the application's text input
// reads the key code on the layout (UCKeyTranslate); a dead key's accent waits for the next key.
TEST_F(TypingDelivery, KeysWithoutUnitsTypeTheCurrentLayoutsCharacters) {
  struct Case {
    const char* layout;
    CGKeyCode key;
    CGEventFlags flags;
    std::u16string typed;
  };
  const Case cases[] = {
      {"us", 0x00, 0, u"a"},
      {"us", 0x00, kCGEventFlagMaskShift, u"A"},
      {"us", 0x01, kCGEventFlagMaskAlternate, u"ß"},
      {"dvorak", 0x09, 0, u"k"},
      {"dvorak-qwerty", 0x09, 0, u"k"},
      {"french", 0x13, 0, u"é"},
      {"german", 0x10, 0, u"z"},
      {"russian", 0x06, kCGEventFlagMaskShift, u"Я"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    ASSERT_TRUE(sim::SetKeyboardLayout(c.layout));
    ASSERT_TRUE(sim::SetElementValue(field_, ElementValue::Text(u"")));
    PressKey(c.key, u"", c.flags);
    EXPECT_EQ(ValueOf(field_).text, c.typed);
  }
}

TEST_F(TypingDelivery, ADeadKeyWaitsForTheNextKeyInItsApplication) {
  PressKey(0x0E, u"", kCGEventFlagMaskAlternate);  // U.S. Option-E: the acute accent, held
  EXPECT_EQ(ValueOf(field_).text, u"hello");
  PressKey(0x0E);
  EXPECT_EQ(ValueOf(field_).text, u"heéllo");
  PressKey(0x0E, u"", kCGEventFlagMaskAlternate);
  PressKey(0x07);  // x takes no accent: both are typed
  EXPECT_EQ(ValueOf(field_).text, u"heé´xllo");
  PressKey(0x0E);
  EXPECT_EQ(ValueOf(field_).text, u"heé´xello");
}

// A chord acts on the character its key stands for on the layout, and is recorded with it.
TEST_F(TypingDelivery, ChordsActOnAndAreRecordedWithTheLayoutsCharacter) {
  const CGEventFlags kCommand = kCGEventFlagMaskCommand;
  sim::SetKeyboardLayout("french");
  PressKey(0x00, u"", kCommand);  // the key of q on AZERTY: not select all
  ExpectRange(RangeOf(field_), 2, 0);
  PressKey(0x0C, u"", kCommand);  // AZERTY's a
  ExpectRange(RangeOf(field_), 0, 5);
  EXPECT_EQ(ValueOf(field_).text, u"hello");
  sim::ClearKeyboardEvents();
  struct Case {
    const char* layout;
    CGKeyCode key;
    std::u16string characters;
  };
  const Case cases[] = {
      {"us", 0x09, u"v"},
      {"dvorak", 0x09, u"k"},
      {"dvorak-qwerty", 0x09, u"v"},  // QWERTY while Command is held
      {"dvorak-qwerty", 0x2F, u"."},
      {"russian", 0x09, u"м"},
  };
  for (const Case& c : cases) {
    sim::SetKeyboardLayout(c.layout);
    PressKey(c.key, u"", kCommand);
  }
  std::vector<sim::PostedKeyboardEvent> posted = sim::PostedKeyboardEvents();
  ASSERT_EQ(posted.size(), 2 * std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].layout);
    EXPECT_EQ(posted[2 * i].characters, cases[i].characters);
    EXPECT_EQ(posted[2 * i + 1].characters, cases[i].characters);
  }
  EXPECT_EQ(ValueOf(field_).text, u"hello");  // chords type nothing
}

// Without the permission to post events the window server drops what the process posts.
TEST_F(TypingDelivery, EventsPostedWithoutThePermissionToPostAreDropped) {
  struct Case {
    const char* description;
    void (*revoke)();
    bool trusted;  // what AXIsProcessTrusted says meanwhile
  };
  const Case cases[] = {
      {"untrusted", [] { sim::SetTrusted(false); }, false},
      {"the permission to post alone", [] { sim::SetPostEventAccess(false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    c.revoke();
    EXPECT_FALSE(CGPreflightPostEventAccess());
    EXPECT_EQ(AXIsProcessTrusted() != 0, c.trusted);
    PressKey(sim::kKeyA, u"y");
    EXPECT_EQ(ValueOf(field_).text, u"hello");
    EXPECT_EQ(sim::PostedKeyboardEventCount(), 0u);
    EXPECT_TRUE(sim::PostedKeyboardEvents().empty());
    EXPECT_EQ(sim::CreatedKeyboardEventCount(), 2u) << "creation itself needs no permission";
    EXPECT_EQ(sim::PumpMainRunLoop(), 0u);
    sim::SetTrusted(true);
    EXPECT_TRUE(CGPreflightPostEventAccess());
    sim::ClearKeyboardEvents();
  }
  sim::SetPostEventAccess(false);
  sim::ResetDesktop();
  EXPECT_TRUE(CGPreflightPostEventAccess()) << "a reset grants it again";
}

TEST_F(TypingDelivery, WithoutASelectedRangeTheCaretIsAtTheEnd) {
  ASSERT_TRUE(sim::SetSelectedRange(field_, ElementValue::None()));
  PressKey(sim::kKeyDelete);
  EXPECT_EQ(ValueOf(field_).text, u"hell");
  ExpectRange(RangeOf(field_), 4, 0);
}

TEST_F(TypingDelivery, KeysEditWhileRecordingIsOff) {
  sim::SetRecording(false);
  PressKey(sim::kKeyReturn);
  sim::SetRecording(true);
  EXPECT_EQ(ValueOf(field_).text, u"he\nllo");
  EXPECT_TRUE(sim::PostedKeyboardEvents().empty());
  EXPECT_EQ(sim::PumpMainRunLoop(), 1u);
}

TEST_F(TypingDelivery, NothingIsEditedWithoutAFocusedTextElementOfTheFrontmostApplication) {
  struct Case {
    const char* description;
    void (*arrange)(int field);
    ElementValue expected;  // the field's value afterwards
  };
  const Case cases[] = {
      {"no frontmost application", [](int) { sim::SetFrontmost(0); }, ElementValue::Text(u"hello")},
      {"another application frontmost",
       [](int) {
         sim::Application other;
         other.pid = 9;
         sim::AddApplication(other);
         sim::SetFrontmost(9);
       },
       ElementValue::Text(u"hello")},
      {"no focused element", [](int) { sim::SetFocusedElement(7, 0, false); },
       ElementValue::Text(u"hello")},
      {"the element has gone", [](int field) { sim::RemoveElement(field); },
       ElementValue::Text(u"hello")},
      {"the application has gone", [](int) { sim::RemoveApplication(7); },
       ElementValue::Text(u"hello")},
      {"a value that is not text",
       [](int field) { sim::SetElementValue(field, ElementValue::Number(3), false); },
       ElementValue::Number(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    TearDown();
    SetUp();
    c.arrange(field_);
    PressKey(sim::kKeyA, u"x");
    PressKey(sim::kKeyLeftArrow);
    ElementValue value = ValueOf(field_);
    EXPECT_EQ(value.kind, c.expected.kind);
    EXPECT_EQ(value.text, c.expected.text);
    ExpectRange(RangeOf(field_), 2, 0);
    EXPECT_EQ(sim::PumpMainRunLoop(), 0u);
    EXPECT_TRUE(g_notifications.empty());
  }
}

}  // namespace
