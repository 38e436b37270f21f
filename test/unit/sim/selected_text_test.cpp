// The accessibility side of text insertion in the stand-in: "AXSelectedText" read, asked about
// and set over the kinds of field and application, the other text attributes a client may set,
// and IsSecureEventInputEnabled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "platform/cf_ptr.h"
#include "platform/secure_event_input.h"
#include "sim/desktop.h"
#include "sim/failures.h"
#include "sim/objects.h"
#include "sim/run_loop.h"
#include "sim/secure_input.h"
#include "sim_desktop_test.h"

namespace {

using platform::CfPtr;
using sim::ElementValue;
using Strings = std::vector<std::string>;

constexpr pid_t kPlain = 7;
constexpr pid_t kIgnoring = 8;  // accepts text writes and changes nothing

CfPtr<CFStringRef> String16(std::u16string_view units) {
  return CfPtr<CFStringRef>::Adopt(CFStringCreateWithCharacters(
      nullptr, reinterpret_cast<const UniChar*>(units.data()), static_cast<CFIndex>(units.size())));
}

// A reference to an element of pid (0: its application element), taken as a client takes one:
// as the application's focused element. Null when it cannot be had.
CfPtr<AXUIElementRef> ElementRef(pid_t pid, int element) {
  auto app = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(pid));
  if (element == 0) return app;
  CfPtr<CFTypeRef> focused;
  if (!sim::SetFocusedElement(pid, element, false) ||
      AXUIElementCopyAttributeValue(app.get(), CFSTR("AXFocusedUIElement"), focused.out()) !=
          kAXErrorSuccess) {
    return CfPtr<AXUIElementRef>();
  }
  return CfPtr<AXUIElementRef>::Adopt(static_cast<AXUIElementRef>(focused.release()));
}

ElementValue Selection(int element) {
  ElementValue range;
  sim::SelectedRangeOf(element, &range);
  return range;
}

std::u16string Text(int element) {
  ElementValue value;
  sim::ElementValueOf(element, &value);
  return value.text;
}

// Which element each "AXValueChanged" delivery names: "field", "area" or "other".
AXUIElementRef g_field = nullptr;
AXUIElementRef g_area = nullptr;
Strings g_heard;
void RecordChange(AXObserverRef, AXUIElementRef element, CFStringRef, void*) {
  g_heard.push_back(CFEqual(element, g_field)  ? "field"
                    : CFEqual(element, g_area) ? "area"
                                               : "other");
}

class SelectedText : public testing_support::SimDesktopTest {
 protected:
  void SetUp() override {
    SimDesktopTest::SetUp();
    g_heard.clear();
    sim::Application plain;
    plain.pid = kPlain;
    ASSERT_TRUE(sim::AddApplication(plain));
    sim::Application ignoring;
    ignoring.pid = kIgnoring;
    ignoring.ignoresAccessibilityWrites = true;
    ASSERT_TRUE(sim::AddApplication(ignoring));
  }
};

enum class Kind {
  kPlain,
  kWebControl,
  kWebEditable,
  kSecure,
  kNotSettable,
  kIgnoring,
  kUnresponsive,
  kUntrusted,
  kGone,
};

// A field "hello world!" with "world" selected, of one kind, read, asked about and set to
// "there" through "AXSelectedText".
struct KindCase {
  Kind kind;
  AXError read;
  const char16_t* selected;  // what a successful read gives
  AXError asked;
  bool settable;
  AXError set;
  bool changes;       // "there" replaces "world" and the caret follows it
  const char* heard;  // the elements that "AXValueChanged" named, in order
};

void CheckKind(const KindCase& c) {
  const pid_t pid = c.kind == Kind::kIgnoring ? kIgnoring : kPlain;
  const int field =
      sim::AddElement(pid, ElementValue::Text(u"hello world!"), ElementValue::Range(6, 5));
  const int area = sim::AddElement(pid);
  if (c.kind == Kind::kWebControl || c.kind == Kind::kWebEditable) {
    ASSERT_TRUE(sim::SetElementParent(field, area));
    ASSERT_TRUE(sim::PostValueChangesOn(field, area, c.kind == Kind::kWebControl));
  }
  if (c.kind == Kind::kSecure) {
    ASSERT_TRUE(sim::SetElementSubrole(field, std::u16string(u"AXSecureTextField")));
  }
  if (c.kind == Kind::kNotSettable) {
    ASSERT_TRUE(sim::SetSelectedTextSettable(field, false));
  }
  auto app = ElementRef(pid, 0);
  auto element = ElementRef(pid, field);
  ASSERT_TRUE(element);
  CfPtr<CFTypeRef> parent;
  AXUIElementCopyAttributeValue(element.get(), CFSTR("AXParent"), parent.out());
  g_field = element.get();
  g_area = static_cast<AXUIElementRef>(parent.get());
  CfPtr<AXObserverRef> observer;
  ASSERT_EQ(AXObserverCreate(pid, RecordChange, observer.out()), kAXErrorSuccess);
  CFRunLoopSourceRef source = AXObserverGetRunLoopSource(observer.get());
  CFRunLoopAddSource(CFRunLoopGetMain(), source, kCFRunLoopDefaultMode);
  ASSERT_EQ(AXObserverAddNotification(observer.get(), app.get(), CFSTR("AXValueChanged"), nullptr),
            kAXErrorSuccess);

  if (c.kind == Kind::kUnresponsive) {
    ASSERT_TRUE(sim::SetResponsive(pid, false));
  }
  if (c.kind == Kind::kUntrusted) sim::SetTrusted(false);
  if (c.kind == Kind::kGone) {
    ASSERT_TRUE(sim::RemoveElement(field));
  }

  CfPtr<CFTypeRef> selected;
  EXPECT_EQ(AXUIElementCopyAttributeValue(element.get(), CFSTR("AXSelectedText"), selected.out()),
            c.read);
  if (c.selected != nullptr) {
    EXPECT_TRUE(selected && CFEqual(selected.get(), String16(c.selected).get()));
  } else {
    EXPECT_FALSE(selected);
  }
  Boolean settable = 2;  // neither answer: left alone on failure
  EXPECT_EQ(AXUIElementIsAttributeSettable(element.get(), CFSTR("AXSelectedText"), &settable),
            c.asked);
  EXPECT_EQ(settable, c.asked == kAXErrorSuccess ? Boolean(c.settable) : Boolean(2));
  EXPECT_EQ(AXUIElementSetAttributeValue(element.get(), CFSTR("AXSelectedText"),
                                         String16(u"there").get()),
            c.set);
  EXPECT_EQ(Text(field), c.changes ? u"hello there!" : u"hello world!");
  EXPECT_EQ(Selection(field).range.location, c.changes ? 11 : 6);
  EXPECT_EQ(Selection(field).range.length, c.changes ? 0 : 5);
  sim::SetTrusted(true);
  sim::PumpMainRunLoop();
  std::string heard;
  for (const std::string& name : g_heard) heard += (heard.empty() ? "" : " ") + name;
  EXPECT_EQ(heard, c.heard);
  if (c.kind == Kind::kSecure) {
    // The new text is in the field, and still shown as bullets only.
    CfPtr<CFTypeRef> shown;
    ASSERT_EQ(AXUIElementCopyAttributeValue(element.get(), CFSTR("AXValue"), shown.out()),
              kAXErrorSuccess);
    EXPECT_TRUE(CFEqual(shown.get(), String16(std::u16string(12, u'\u2022')).get()));
  }
  g_field = g_area = nullptr;
  CFRunLoopRemoveSource(CFRunLoopGetMain(), source, kCFRunLoopDefaultMode);
}

TEST_F(SelectedText, ReadAskedAndSetOverKindsOfField) {
  // clang-format off
  const std::vector<KindCase> cases = {
      {Kind::kPlain, kAXErrorSuccess, u"world", kAXErrorSuccess, true, kAXErrorSuccess, true,
       "field"},
      // WebKit posts a text control's change on the web area, then on the control itself; that
      // of other editable content on the web area alone.
      {Kind::kWebControl, kAXErrorSuccess, u"world", kAXErrorSuccess, true, kAXErrorSuccess, true,
       "area field"},
      {Kind::kWebEditable, kAXErrorSuccess, u"world", kAXErrorSuccess, true, kAXErrorSuccess, true,
       "area"},
      {Kind::kSecure, kAXErrorNoValue, nullptr, kAXErrorSuccess, true, kAXErrorSuccess, true,
       "field"},
      {Kind::kNotSettable, kAXErrorSuccess, u"world", kAXErrorSuccess, false,
       kAXErrorAttributeUnsupported, false, ""},
      {Kind::kIgnoring, kAXErrorSuccess, u"world", kAXErrorSuccess, true, kAXErrorSuccess, false,
       ""},
      {Kind::kUnresponsive, kAXErrorCannotComplete, nullptr, kAXErrorCannotComplete, false,
       kAXErrorCannotComplete, false, ""},
      {Kind::kUntrusted, kAXErrorAPIDisabled, nullptr, kAXErrorAPIDisabled, false,
       kAXErrorAPIDisabled, false, ""},
      {Kind::kGone, kAXErrorInvalidUIElement, nullptr, kAXErrorInvalidUIElement, false,
       kAXErrorInvalidUIElement, false, ""},
  };
  // clang-format on
  int index = 0;
  for (const KindCase& c : cases) {
    SCOPED_TRACE("case " + std::to_string(index++));
    SetUp();
    CheckKind(c);
    TearDown();
  }
}

// Which attributes each kind of element lets a client set, and the errors for those it lacks.
TEST_F(SelectedText, SettableAttributesOfEachElement) {
  sim::Application manual;
  manual.pid = 9;
  manual.manualAccessibility = true;
  ASSERT_TRUE(sim::AddApplication(manual));
  const int field = sim::AddElement(kPlain, ElementValue::Text(u"hi"), ElementValue::Range(0, 0));
  ASSERT_TRUE(sim::SetElementRole(field, std::u16string(u"AXTextField")));
  const int slider = sim::AddElement(kPlain, ElementValue::Number(3));
  const int group = sim::AddElement(kPlain);
  struct Case {
    pid_t pid;
    int element;  // 0: the application element, -1: the system-wide element
    const char* attribute;
    AXError result;
    bool settable;
  };
  const std::vector<Case> cases = {
      {kPlain, field, "AXValue", kAXErrorSuccess, true},
      {kPlain, field, "AXSelectedTextRange", kAXErrorSuccess, true},
      {kPlain, field, "AXSelectedText", kAXErrorSuccess, true},
      {kPlain, field, "AXRole", kAXErrorSuccess, false},
      {kPlain, field, "AXSubrole", kAXErrorNoValue, false},
      {kPlain, field, "AXParent", kAXErrorSuccess, false},
      {kPlain, field, "AXTitle", kAXErrorAttributeUnsupported, false},
      {kPlain, slider, "AXValue", kAXErrorSuccess, false},
      {kPlain, slider, "AXSelectedText", kAXErrorAttributeUnsupported, false},
      {kPlain, slider, "AXSelectedTextRange", kAXErrorAttributeUnsupported, false},
      {kPlain, group, "AXValue", kAXErrorAttributeUnsupported, false},
      {kPlain, 0, "AXFocusedUIElement", kAXErrorSuccess, false},
      {kPlain, 0, "AXEnhancedUserInterface", kAXErrorSuccess, true},
      {kPlain, 0, "AXManualAccessibility", kAXErrorAttributeUnsupported, false},
      {9, 0, "AXManualAccessibility", kAXErrorSuccess, true},
      {kPlain, 0, "AXSelectedText", kAXErrorAttributeUnsupported, false},
      {0, -1, "AXFocusedApplication", kAXErrorSuccess, false},
      {0, -1, "AXSelectedText", kAXErrorAttributeUnsupported, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.element) + " " + c.attribute);
    auto element = c.element == -1 ? CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateSystemWide())
                                   : ElementRef(c.pid, c.element);
    auto name = CfPtr<CFStringRef>::Adopt(
        CFStringCreateWithCString(nullptr, c.attribute, kCFStringEncodingUTF8));
    Boolean settable = 2;
    EXPECT_EQ(AXUIElementIsAttributeSettable(element.get(), name.get(), &settable), c.result);
    EXPECT_EQ(settable, c.result == kAXErrorSuccess ? Boolean(c.settable) : Boolean(2));
  }
  auto element = ElementRef(kPlain, field);
  EXPECT_EQ(AXUIElementIsAttributeSettable(element.get(), CFSTR("AXValue"), nullptr),
            kAXErrorIllegalArgument);
  EXPECT_EQ(AXUIElementIsAttributeSettable(nullptr, CFSTR("AXValue"), nullptr),
            kAXErrorIllegalArgument);

  // Injected failures, for the named attribute only; a failed set changes nothing.
  sim::Injection injection;
  injection.attribute = "AXSelectedText";
  ASSERT_TRUE(sim::InjectFailure("AXUIElementIsAttributeSettable", injection));
  injection.result = kAXErrorFailure;
  ASSERT_TRUE(sim::InjectFailure("AXUIElementSetAttributeValue", injection));
  Boolean settable = 2;
  EXPECT_EQ(AXUIElementIsAttributeSettable(element.get(), CFSTR("AXValue"), &settable),
            kAXErrorSuccess);
  EXPECT_EQ(AXUIElementIsAttributeSettable(element.get(), CFSTR("AXSelectedText"), &settable),
            kAXErrorCannotComplete);
  EXPECT_EQ(AXUIElementSetAttributeValue(element.get(), CFSTR("AXSelectedText"), CFSTR("yo")),
            kAXErrorFailure);
  EXPECT_EQ(Text(field), u"hi");
  EXPECT_EQ(AXUIElementSetAttributeValue(element.get(), CFSTR("AXSelectedText"), CFSTR("yo")),
            kAXErrorSuccess);
  EXPECT_EQ(Text(field), u"yohi");
}

// Setting "AXValue" and "AXSelectedTextRange", values of the wrong kind, and what an application
// that ignores text writes still takes.
TEST_F(SelectedText, WritesOfTheTextAttributes) {
  for (pid_t pid : {kPlain, kIgnoring}) {
    SCOPED_TRACE(pid);
    const bool takes = pid == kPlain;
    const int field =
        sim::AddElement(pid, ElementValue::Text(u"one two"), ElementValue::Range(4, 3));
    auto element = ElementRef(pid, field);
    auto number = CfPtr<CFNumberRef>::Adopt(CFNumberCreate(nullptr, kCFNumberIntType, &field));
    EXPECT_EQ(AXUIElementSetAttributeValue(element.get(), CFSTR("AXSelectedText"), number.get()),
              kAXErrorIllegalArgument);
    EXPECT_EQ(AXUIElementSetAttributeValue(element.get(), CFSTR("AXRole"), CFSTR("AXButton")),
              kAXErrorAttributeUnsupported);

    // An empty string removes the selection.
    EXPECT_EQ(AXUIElementSetAttributeValue(element.get(), CFSTR("AXSelectedText"), CFSTR("")),
              kAXErrorSuccess);
    EXPECT_EQ(Text(field), takes ? u"one " : u"one two");

    const CFRange whole = {0, 3};
    auto range = CfPtr<AXValueRef>::Adopt(AXValueCreate(kAXValueTypeCFRange, &whole));
    EXPECT_EQ(
        AXUIElementSetAttributeValue(element.get(), CFSTR("AXSelectedTextRange"), range.get()),
        kAXErrorSuccess);
    EXPECT_EQ(Selection(field).range.location, 0);
    EXPECT_EQ(Selection(field).range.length, 3);
    const CFRange beyond = {2, 10};
    auto outside = CfPtr<AXValueRef>::Adopt(AXValueCreate(kAXValueTypeCFRange, &beyond));
    EXPECT_EQ(
        AXUIElementSetAttributeValue(element.get(), CFSTR("AXSelectedTextRange"), outside.get()),
        kAXErrorIllegalArgument);
    EXPECT_EQ(
        AXUIElementSetAttributeValue(element.get(), CFSTR("AXSelectedTextRange"), CFSTR("0,3")),
        kAXErrorIllegalArgument);
    EXPECT_EQ(Selection(field).range.length, 3);

    EXPECT_EQ(AXUIElementSetAttributeValue(element.get(), CFSTR("AXValue"), CFSTR("three")),
              kAXErrorSuccess);
    EXPECT_EQ(Text(field), takes ? u"three" : u"one two");
    EXPECT_EQ(Selection(field).range.location, takes ? 5 : 0);
    EXPECT_EQ(Selection(field).range.length, takes ? 0 : 3);
  }
  // Without a selected range, setting the value gives the element none.
  const int label = sim::AddElement(kPlain, ElementValue::Text(u"a"));
  auto element = ElementRef(kPlain, label);
  EXPECT_EQ(AXUIElementSetAttributeValue(element.get(), CFSTR("AXValue"), CFSTR("b")),
            kAXErrorSuccess);
  EXPECT_EQ(Selection(label).kind, ElementValue::Kind::kNone);
  EXPECT_EQ(AXUIElementSetAttributeValue(element.get(), CFSTR("AXSelectedText"), CFSTR("c")),
            kAXErrorAttributeUnsupported);
  EXPECT_EQ(Text(label), u"b");
}

// True while any process holds secure event input, whoever asks: one that turned it on, or the
// frontmost application while its password field has focus.
TEST_F(SelectedText, SecureEventInputIsEnabledWhileAnyProcessHoldsIt) {
  EXPECT_FALSE(IsSecureEventInputEnabled());
  ASSERT_TRUE(sim::SetSecureEventInput(4242, true));
  EXPECT_TRUE(IsSecureEventInputEnabled());
  ASSERT_TRUE(sim::SetSecureEventInput(4242, false));
  EXPECT_FALSE(IsSecureEventInputEnabled());

  const int password = sim::AddElement(kPlain, ElementValue::Text(u"pw"));
  ASSERT_TRUE(sim::SetElementSubrole(password, std::u16string(u"AXSecureTextField")));
  ASSERT_TRUE(sim::SetFrontmost(kPlain));
  ASSERT_TRUE(sim::SetFocusedElement(kPlain, password, false));
  EXPECT_TRUE(IsSecureEventInputEnabled());
  ASSERT_TRUE(sim::SetFocusedElement(kPlain, 0, false));
  EXPECT_FALSE(IsSecureEventInputEnabled());
}

}  // namespace
