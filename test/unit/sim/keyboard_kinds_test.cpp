// Kinds of application that take posted keys their own way: a remote-desktop client that reads
// key codes, an application with a composing input method, a busy one that handles events late.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cf_string_utf8.h"
#include "platform/accessibility.h"
#include "platform/cf_ptr.h"
#include "platform/core_graphics.h"
#include "platform/text_input_sources.h"
#include "posted_keys.h"
#include "sim/desktop.h"
#include "sim/failures.h"
#include "sim/keyboard_events.h"
#include "sim/keyboard_layout.h"
#include "sim/objects.h"
#include "sim/pasteboard.h"
#include "sim/run_loop.h"
#include "sim/text_field.h"

namespace {

using platform::CfPtr;
using sim::ElementValue;
using Strings = std::vector<std::string>;
using testing_support::PressKey;
using testing_support::Utf8OfString;

constexpr CGEventFlags kCommand = kCGEventFlagMaskCommand;
constexpr CGEventFlags kShift = kCGEventFlagMaskShift;
constexpr CGEventFlags kOption = kCGEventFlagMaskAlternate;
constexpr CGKeyCode kKeyV = 0x09;
constexpr CGKeyCode kKeyEscape = 0x35;

std::u16string TextOf(int element) {
  ElementValue value;
  EXPECT_TRUE(sim::ElementValueOf(element, &value));
  return value.text;
}

CFRange RangeOf(int element) {
  ElementValue range;
  EXPECT_TRUE(sim::SelectedRangeOf(element, &range));
  return range.range;
}

std::int64_t Paste(const std::string& text) {
  return sim::SetPasteboard(
      {{{sim::kPlainTextType, std::vector<std::uint8_t>(text.begin(), text.end())}}});
}

// Waits, with a bound no busy application in these tests comes near, for every posted event to
// have been handled.
bool Handled() {
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (sim::PendingKeyboardEventCount() != 0) {
    if (std::chrono::steady_clock::now() > bound) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class KeyboardKinds : public ::testing::Test {
 protected:
  void SetUp() override { sim::ResetDesktop(); }
  void TearDown() override {
    sim::ResetDesktop();
    EXPECT_EQ(sim::LiveObjectDescriptions(), Strings());
    EXPECT_EQ(sim::Faults(), Strings());
  }
  // Adds pid with a focused text field holding `text`, caret at its end, and brings it to the
  // front; the field's id.
  static int AddFocused(sim::Application application, std::u16string text = u"") {
    EXPECT_TRUE(sim::AddApplication(application));
    const auto end = static_cast<CFIndex>(text.size());
    const int field = sim::AddElement(application.pid, ElementValue::Text(std::move(text)),
                                      ElementValue::Range(end, 0));
    EXPECT_TRUE(sim::SetFocusedElement(application.pid, field, false));
    EXPECT_TRUE(sim::SetFrontmost(application.pid));
    return field;
  }
  static sim::Application App(pid_t pid) {
    sim::Application application;
    application.pid = pid;
    return application;
  }
};

// A remote-desktop client sends the remote machine the key, not the Unicode string: it types what
// the key code and its Shift and Option flags give on the layout; an ordinary field types the
// string.
TEST_F(KeyboardKinds, ARemoteDesktopTypesTheKeyNotTheUnicodeString) {
  struct Case {
    const char* layout;
    CGKeyCode key;
    CGEventFlags flags;
    std::u16string units;
    std::u16string remote;  // what the remote-desktop client types
  };
  const Case cases[] = {
      {"us", 0x00, 0, u"hi", u"a"},  // text on key code 0: an "a"
      {"dvorak", 0x00, 0, u"hi", u"a"}, {"french", 0x00, 0, u"hi", u"q"},  // AZERTY's key there
      {"us", 0x04, kShift, u"H", u"H"}, {"us", 0x00, kOption, u"å", u"å"},
      {"dvorak", 0x26, 0, u"h", u"h"},  // Dvorak's h is where U.S. has j
      {"french", 0x13, 0, u"é", u"é"},  {"french", 0x13, kShift, u"2", u"2"},
  };
  for (const Case& c : cases) {
    for (bool readsKeyCodes : {false, true}) {
      SCOPED_TRACE(std::string(c.layout) + " key " + std::to_string(c.key) +
                   (readsKeyCodes ? " remote desktop" : " ordinary field"));
      sim::ResetDesktop();
      ASSERT_TRUE(sim::SetKeyboardLayout(c.layout));
      sim::Application application = App(7);
      application.readsKeyCodes = readsKeyCodes;
      const int field = AddFocused(application);
      PressKey(c.key, c.units, c.flags);
      EXPECT_EQ(TextOf(field), readsKeyCodes ? c.remote : c.units);
    }
  }
}

// Command-V still pastes in a remote-desktop client (its clipboard is synced), by the key that
// types "v" on the layout, like in any application.
TEST_F(KeyboardKinds, ARemoteDesktopPastesByTheLayoutsV) {
  sim::Application application = App(7);
  application.readsKeyCodes = true;
  const int field = AddFocused(application, u"to ");
  Paste("Ann");
  ASSERT_TRUE(sim::SetKeyboardLayout("dvorak"));
  PressKey(kKeyV, u"", kCommand);  // Command-K on Dvorak
  EXPECT_EQ(TextOf(field), u"to ");
  PressKey(0x2F, u"", kCommand);  // Dvorak's v
  EXPECT_EQ(TextOf(field), u"to Ann");
}

// While an application with an input method has keyboard focus, the current keyboard input source
// is the method's input mode, which has no "uchr" data; the keyboard layout under it stays what
// TISCopyCurrentKeyboardLayoutInputSource gives.
TEST_F(KeyboardKinds, TheCurrentInputSourceIsTheFocusedApplicationsInputMode) {
  struct Case {
    const char* method;
    const char* id;
    const char* name;
  };
  const Case cases[] = {
      {"japanese", "com.apple.inputmethod.Kotoeri.RomajiTyping.Japanese", "Hiragana"},
      {"chinese", "com.apple.inputmethod.SCIM.ITABC", "Pinyin - Simplified"},
      {"korean", "com.apple.inputmethod.Korean.2SetKorean", "2-Set Korean"},
  };
  EXPECT_EQ(sim::InputMethodNames(), (Strings{"japanese", "chinese", "korean"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    sim::ResetDesktop();
    ASSERT_TRUE(sim::SetKeyboardLayout("french"));
    sim::Application composing = App(7);
    composing.inputMethod = c.method;
    AddFocused(composing);
    ASSERT_TRUE(sim::AddApplication(App(8)));
    auto source = CfPtr<TISInputSourceRef>::Adopt(TISCopyCurrentKeyboardInputSource());
    ASSERT_TRUE(source);
    EXPECT_EQ(TISGetInputSourceProperty(source.get(), kTISPropertyInputSourceType),
              kTISTypeKeyboardInputMode);
    EXPECT_EQ(Utf8OfString(TISGetInputSourceProperty(source.get(), kTISPropertyInputSourceID)),
              c.id);
    EXPECT_EQ(Utf8OfString(TISGetInputSourceProperty(source.get(), kTISPropertyLocalizedName)),
              c.name);
    EXPECT_EQ(TISGetInputSourceProperty(source.get(), kTISPropertyUnicodeKeyLayoutData), nullptr);
    auto layout = CfPtr<TISInputSourceRef>::Adopt(TISCopyCurrentKeyboardLayoutInputSource());
    EXPECT_EQ(TISGetInputSourceProperty(layout.get(), kTISPropertyInputSourceType),
              kTISTypeKeyboardLayout);
    EXPECT_EQ(Utf8OfString(TISGetInputSourceProperty(layout.get(), kTISPropertyInputSourceID)),
              "com.apple.keylayout.French");
    EXPECT_NE(TISGetInputSourceProperty(layout.get(), kTISPropertyUnicodeKeyLayoutData), nullptr);
    // Another application in front types with the layout again.
    ASSERT_TRUE(sim::SetFrontmost(8));
    source = CfPtr<TISInputSourceRef>::Adopt(TISCopyCurrentKeyboardInputSource());
    EXPECT_EQ(TISGetInputSourceProperty(source.get(), kTISPropertyInputSourceType),
              kTISTypeKeyboardLayout);
    EXPECT_EQ(Utf8OfString(TISGetInputSourceProperty(source.get(), kTISPropertyInputSourceID)),
              "com.apple.keylayout.French");
  }
  sim::Application unknown = App(9);
  unknown.inputMethod = "vietnamese";
  EXPECT_FALSE(sim::AddApplication(unknown));
  // Like the layout's, the copy may give NULL.
  ASSERT_TRUE(sim::InjectFailure("TISCopyCurrentKeyboardInputSource", {}));
  EXPECT_EQ(TISCopyCurrentKeyboardInputSource(), nullptr);
  auto layout = CfPtr<TISInputSourceRef>::Adopt(TISCopyCurrentKeyboardLayoutInputSource());
  EXPECT_TRUE(layout);
}

// A composing input method takes typed text, Unicode events and plain keys alike, into its
// composition; nothing reaches the field or is announced. Command chords, paste and accessibility
// writes still act on the field.
TEST_F(KeyboardKinds, AnInputMethodComposesTypedTextButNotChordsOrPaste) {
  sim::Application application = App(7);
  application.inputMethod = "japanese";
  const int field = AddFocused(application, u"to ");
  PressKey(sim::kKeyA, u"konnichi");
  PressKey(0x0D);  // U.S. w, no units: the layout's character
  PressKey(sim::kKeyA, u"\U0001F600");
  EXPECT_EQ(sim::CompositionOf(7), u"konnichiw\U0001F600");
  PressKey(sim::kKeyDelete);  // takes the last character back from the composition, whole
  PressKey(sim::kKeyA, u"a");
  EXPECT_EQ(sim::CompositionOf(7), u"konnichiwa");
  PressKey(sim::kKeyReturn);  // stays with the method while it composes
  EXPECT_EQ(TextOf(field), u"to ");
  PressKey(kKeyEscape);
  EXPECT_EQ(sim::CompositionOf(7), u"");
  PressKey(sim::kKeyDelete);  // an empty composition lets editing keys through
  EXPECT_EQ(TextOf(field), u"to");
  Paste("Ann");
  PressKey(sim::kKeyA, u"x");
  PressKey(kKeyV, u"", kCommand);
  EXPECT_EQ(TextOf(field), u"toAnn");
  EXPECT_EQ(sim::CompositionOf(7), u"x");
  PressKey(sim::kKeyA, u"", kCommand);
  EXPECT_EQ(RangeOf(field).location, 0);
  EXPECT_EQ(RangeOf(field).length, 5);
  EXPECT_EQ(sim::CompositionOf(8), u"");
  EXPECT_EQ(sim::CompositionOf(7), u"x");
  sim::ResetDesktop();
  EXPECT_EQ(sim::CompositionOf(7), u"");
}

// A busy application handles its events later, in the order posted, each as it is then: a paste
// reads the pasteboard when it is handled, so contents written meanwhile are the ones pasted.
TEST_F(KeyboardKinds, ABusyApplicationHandlesEventsInOrderWithThePasteboardOfThen) {
  sim::Application application = App(7);
  application.eventDelayMs = 1000;
  const int field = AddFocused(application, u"to ");
  CfPtr<AXObserverRef> observer;
  std::vector<std::string> notifications;
  ASSERT_EQ(AXObserverCreate(
                7,
                [](AXObserverRef, AXUIElementRef, CFStringRef, void* refcon) {
                  static_cast<std::vector<std::string>*>(refcon)->push_back("AXValueChanged");
                },
                observer.out()),
            kAXErrorSuccess);
  auto app = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(7));
  ASSERT_EQ(
      AXObserverAddNotification(observer.get(), app.get(), CFSTR("AXValueChanged"), &notifications),
      kAXErrorSuccess);
  CFRunLoopAddSource(CFRunLoopGetMain(), AXObserverGetRunLoopSource(observer.get()),
                     kCFRunLoopDefaultMode);
  Paste("the old");
  PressKey(sim::kKeyA, u"y");
  PressKey(sim::kKeyA, u"e");
  PressKey(sim::kKeyLeftArrow);
  PressKey(kKeyV, u"", kCommand);
  Paste("Ann");  // before the paste is handled, a second
  PressKey(sim::kKeyA, u"s");
  ASSERT_TRUE(Handled());
  EXPECT_EQ(TextOf(field), u"to yAnnse");
  // The changes are announced on the main run loop, as the application's own are.
  EXPECT_EQ(sim::PumpMainRunLoop(), 4u);
  EXPECT_EQ(notifications.size(), 4u);
  CFRunLoopRemoveSource(CFRunLoopGetMain(), AXObserverGetRunLoopSource(observer.get()),
                        kCFRunLoopDefaultMode);
}

// The events a busy application has yet to handle go with its launch and with the world: one
// that quit and a new launch of the same pid never see them, and a reset drops them.
TEST_F(KeyboardKinds, PendingEventsEndWithTheApplicationAndTheWorld) {
  sim::Application application = App(7);
  application.eventDelayMs = 200;
  int field = AddFocused(application);
  PressKey(sim::kKeyA, u"x");
  ASSERT_TRUE(sim::RemoveApplication(7));
  field = AddFocused(App(7));
  ASSERT_TRUE(Handled());
  EXPECT_EQ(TextOf(field), u"");
  sim::ResetDesktop();
  application.eventDelayMs = 60000;
  field = AddFocused(application);
  PressKey(sim::kKeyA, u"x");
  PressKey(sim::kKeyA, u"y");
  EXPECT_EQ(sim::PendingKeyboardEventCount(), 2u);
  sim::ResetDesktop();
  EXPECT_EQ(sim::PendingKeyboardEventCount(), 0u);
  // An application without a delay handles each event before the post returns.
  field = AddFocused(App(7));
  PressKey(sim::kKeyA, u"z");
  EXPECT_EQ(TextOf(field), u"z");
}

}  // namespace
