// Reading an element's text, and finding the focused element it is read from, against the
// simulated desktop: what comes back, and that every copied value is released.
#include <gtest/gtest.h>

#include <string>

#include "core/element_value.h"
#include "core/focused_element.h"
#include "element_text_utf8.h"
#include "platform/accessibility.h"
#include "platform/cf_ptr.h"
#include "sim/calls.h"
#include "sim/desktop.h"
#include "sim/failures.h"
#include "sim/objects.h"
#include "sim_desktop_test.h"

namespace {

using platform::CfPtr;
using sim::ElementValue;
using testing_support::Utf8Of;

constexpr pid_t kPid = 7;

class ElementValueTest : public testing_support::SimDesktopTest {
 protected:
  void SetUp() override {
    SimDesktopTest::SetUp();
    sim::Application application;
    application.pid = kPid;
    application.localizedName = u"Alpha";
    AddFrontmostApplication(application);
  }

  // A focused element of the application holding `value`, as the code under test would find it.
  CfPtr<AXUIElementRef> FocusedElementHolding(const ElementValue& value) {
    int element = sim::AddElement(kPid, value);
    EXPECT_TRUE(sim::SetFocusedElement(kPid, element, false));
    return core::CopyFrontmostFocusedElement();
  }
};

using Form = core::ElementText::Form;

// `middle` with `before` and `after` ASCII letters around it: where a vectorized scan would put
// it inside a block or across two.
std::u16string Around(std::size_t before, const std::u16string& middle, std::size_t after) {
  return std::u16string(before, u'a') + middle + std::u16string(after, u'b');
}

// Each way the platform may hand a string's text out: its eight-bit storage, its UTF-16
// storage, or neither, so that the units are copied.
enum class Storage { kAsHandedOut, kNoEightBitStorage, kNoStorage };

void WithholdStorage(Storage storage) {
  if (storage == Storage::kAsHandedOut) return;
  EXPECT_TRUE(sim::InjectFailure("CFStringGetCStringPtr", sim::Injection()));
  if (storage == Storage::kNoStorage) {
    EXPECT_TRUE(sim::InjectFailure("CFStringGetCharactersPtr", sim::Injection()));
  }
}

TEST_F(ElementValueTest, TextOfEachKindOfValueByEveryPath) {
  const struct {
    const char* description;
    ElementValue value;
    std::string expected;  // UTF-8, as JavaScript sees it
    Form form;
  } cases[] = {
      {"ASCII", ElementValue::Text(u"hello"), "hello", Form::kLatin1},
      {"Latin-1", ElementValue::Text(u"Caf\u00e9 \u00ff"), "Caf\xC3\xA9 \xC3\xBF", Form::kLatin1},
      {"beyond Latin-1", ElementValue::Text(u"\u20ac \u65e5\u672c"),
       "\xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC", Form::kUtf16},
      {"an emoji", ElementValue::Text(u"ok \U0001F389"), "ok \xF0\x9F\x8E\x89", Form::kUtf16},
      {"three bytes per unit fill the platform's UTF-8 bound",
       ElementValue::Text(u"\u65e5\u672c\u8a9e"), "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
       Form::kUtf16},
      {"empty text", ElementValue::Text(u""), "", Form::kLatin1},
      {"a NUL cuts the text", ElementValue::Text(std::u16string(u"ab\0cd", 5)), "ab",
       Form::kLatin1},
      {"a NUL first gives nothing", ElementValue::Text(std::u16string(u"\0cd", 3)), "",
       Form::kLatin1},
      {"what follows a NUL does not decide the form",
       ElementValue::Text(std::u16string(u"\u00e9\0\u20ac", 3)), "\xC3\xA9", Form::kLatin1},
      {"an unpaired surrogate has no UTF-8 form", ElementValue::Text(u"a\xD800"), "",
       Form::kLatin1},
      {"a low surrogate first",
       ElementValue::Text(u"\xDC00"
                          u"a"),
       "", Form::kLatin1},
      {"two high surrogates, then a low one", ElementValue::Text(u"\xD83D\xD83D\xDE00"), "",
       Form::kLatin1},
      {"a high surrogate last", ElementValue::Text(u"ab\xD83D"), "", Form::kLatin1},
      {"pairs side by side", ElementValue::Text(u"\U0001F389\U0001F600"),
       "\xF0\x9F\x8E\x89\xF0\x9F\x98\x80", Form::kUtf16},
      {"an unpaired surrogate after a NUL still has none",
       ElementValue::Text(std::u16string(u"a\0\xDC00", 3)), "", Form::kLatin1},
      {"a pair across the 16th and 17th unit", ElementValue::Text(Around(15, u"\U0001F600", 40)),
       std::string(15, 'a') + "\xF0\x9F\x98\x80" + std::string(40, 'b'), Form::kUtf16},
      {"an unpaired low surrogate deep in long text",
       ElementValue::Text(Around(37, u"\u20ac\xDC00", 90)), "", Form::kLatin1},
      {"an unpaired high surrogate deep in long text",
       ElementValue::Text(Around(64, u"\xD83D", 63)), "", Form::kLatin1},
      {"a NUL between the halves of a pair",
       ElementValue::Text(Around(20, std::u16string(u"\xD83D\0\xDE00", 3), 20)), "", Form::kLatin1},
      {"long text beyond Latin-1 only after its NUL",
       ElementValue::Text(Around(50, std::u16string(u"\0\u20ac\U0001F600", 4), 30)),
       std::string(50, 'a'), Form::kLatin1},
      {"long text beyond Latin-1 before its NUL",
       ElementValue::Text(Around(33, std::u16string(u"\u65e5\0", 2), 30)),
       std::string(33, 'a') + "\xE6\x97\xA5", Form::kUtf16},
      {"a number", ElementValue::Number(42), "", Form::kLatin1},
      {"a boolean", ElementValue::Boolean(true), "", Form::kLatin1},
      {"a range", ElementValue::Range(1, 2), "", Form::kLatin1},
      {"a point", ElementValue::Point(1, 2), "", Form::kLatin1},
      {"no value at all", ElementValue::None(), "", Form::kLatin1},
  };
  for (Storage storage :
       {Storage::kAsHandedOut, Storage::kNoEightBitStorage, Storage::kNoStorage}) {
    for (const auto& c : cases) {
      CfPtr<AXUIElementRef> element = FocusedElementHolding(c.value);
      ASSERT_TRUE(element) << c.description;
      WithholdStorage(storage);
      core::ElementText text = core::ReadElementValue(element.get());
      sim::ClearInjectedFailures();
      EXPECT_EQ(Utf8Of(text), c.expected) << c.description << ", storage " << int(storage);
      EXPECT_EQ(text.form(), c.form) << c.description << ", storage " << int(storage);
    }
  }
}

TEST_F(ElementValueTest, TextBorrowsThePlatformStorageAndHoldsItsString) {
  core::ElementText text;
  {
    CfPtr<AXUIElementRef> element = FocusedElementHolding(ElementValue::Text(u"\u20ac and more"));
    text = core::ReadElementValue(element.get());
  }
  // The value copied from the element lives as long as the text that borrows from it.
  EXPECT_EQ(sim::LiveObjectDescriptions().size(), 1u);
  EXPECT_EQ(Utf8Of(text), "\xE2\x82\xAC and more");
  text = core::ElementText();

  // Latin-1 beyond ASCII lies in the platform's UTF-16 storage: narrowed, it is a copy of its own,
  // and the value goes at once.
  CfPtr<AXUIElementRef> element = FocusedElementHolding(ElementValue::Text(u"Caf\u00e9 ok"));
  text = core::ReadElementValue(element.get());
  EXPECT_FALSE(text.borrowed());
  EXPECT_EQ(text.form(), Form::kLatin1);
  EXPECT_EQ(Utf8Of(text), "Caf\xC3\xA9 ok");
}

// Keeping borrowed text past the read: its string becomes an immutable copy, whose storage the
// text then lies in, and which a holder can take away; text that is not borrowed, or whose
// string the platform cannot copy with its storage, stays as it was.
TEST_F(ElementValueTest, BorrowedTextIsKeptInAnImmutableCopyOfItsString) {
  const struct {
    const char* description;
    std::u16string value;
    const char* withheld;  // what fails or keeps its storage to itself after the read
    bool kept;
  } cases[] = {
      {"eight-bit storage", u"Cafe ok", nullptr, true},
      {"UTF-16 storage", u"€ and more", nullptr, true},
      {"no copy", u"Cafe ok", "CFStringCreateCopy", false},
      {"a copy without eight-bit storage", u"Cafe ok", "CFStringGetCStringPtr", false},
      {"a copy without UTF-16 storage", u"€ and more", "CFStringGetCharactersPtr", false},
  };
  for (const auto& c : cases) {
    CfPtr<AXUIElementRef> element = FocusedElementHolding(ElementValue::Text(c.value));
    core::ElementText text = core::ReadElementValue(element.get());
    element.reset();
    ASSERT_TRUE(text.borrowed()) << c.description;
    const std::string before = Utf8Of(text);
    if (c.withheld != nullptr) {
      ASSERT_TRUE(sim::InjectFailure(c.withheld, sim::Injection()));
    }
    EXPECT_EQ(text.Keep(), c.kept) << c.description;
    EXPECT_TRUE(text.borrowed()) << c.description;
    EXPECT_EQ(Utf8Of(text), before) << c.description;
    // The copy is the string itself, retained; taken away, it still holds the text.
    CfPtr<CFTypeRef> string = text.TakeString();
    EXPECT_FALSE(text.borrowed()) << c.description;
    EXPECT_EQ(sim::LiveObjectDescriptions().size(), 1u) << c.description;
    text = core::ElementText();
    EXPECT_EQ(sim::LiveObjectDescriptions().size(), 1u) << c.description;
    string.reset();
    EXPECT_EQ(sim::LiveObjectDescriptions(), std::vector<std::string>()) << c.description;
  }
  // Text the add-on owns has no string to keep.
  CfPtr<AXUIElementRef> element = FocusedElementHolding(ElementValue::Text(u"abc"));
  ASSERT_TRUE(sim::InjectFailure("CFStringGetCStringPtr", sim::Injection()));
  ASSERT_TRUE(sim::InjectFailure("CFStringGetCharactersPtr", sim::Injection()));
  core::ElementText owned = core::ReadElementValue(element.get());
  EXPECT_FALSE(owned.borrowed());
  EXPECT_FALSE(owned.Keep());
  EXPECT_EQ(Utf8Of(owned), "abc");
}

TEST_F(ElementValueTest, NullElementReadsAsEmptyWithoutAnyCall) {
  sim::ClearCalls();
  EXPECT_EQ(Utf8Of(core::ReadElementValue(nullptr)), "");
  EXPECT_EQ(sim::Calls(), std::vector<std::string>());
}

TEST_F(ElementValueTest, FailedReadsAreEmptyAndReleaseWhatCameBack) {
  CfPtr<AXUIElementRef> element = FocusedElementHolding(ElementValue::Text(u"text"));
  ASSERT_TRUE(element);

  sim::Injection withValue;
  withValue.withValue = true;
  withValue.attribute = "AXValue";
  ASSERT_TRUE(sim::InjectFailure("AXUIElementCopyAttributeValue", withValue));
  EXPECT_EQ(Utf8Of(core::ReadElementValue(element.get())), "");

  sim::Injection plain;
  plain.attribute = "AXValue";
  ASSERT_TRUE(sim::InjectFailure("AXUIElementCopyAttributeValue", plain));
  EXPECT_EQ(Utf8Of(core::ReadElementValue(element.get())), "");

  EXPECT_EQ(Utf8Of(core::ReadElementValue(element.get())), "text");
}

TEST_F(ElementValueTest, ElementThatWentAwayReadsAsEmpty) {
  int id = sim::AddElement(kPid, ElementValue::Text(u"text"));
  ASSERT_TRUE(sim::SetFocusedElement(kPid, id, false));
  CfPtr<AXUIElementRef> element = core::CopyFrontmostFocusedElement();
  ASSERT_TRUE(sim::RemoveElement(id));
  EXPECT_EQ(Utf8Of(core::ReadElementValue(element.get())), "");
}

TEST_F(ElementValueTest, FrontmostLookUpFindsNothingWhenAStepFails) {
  int id = sim::AddElement(kPid, ElementValue::Text(u"text"));
  ASSERT_TRUE(sim::SetFocusedElement(kPid, id, false));

  sim::Injection withValue;
  withValue.withValue = true;
  const struct {
    const char* description;
    const char* operation;
    sim::Injection injection;
  } cases[] = {
      {"no application element", "AXUIElementCreateApplication", {}},
      {"focused element copy fails", "AXUIElementCopyAttributeValue", {}},
      {"copy fails yet hands a value back", "AXUIElementCopyAttributeValue", withValue},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(sim::InjectFailure(c.operation, c.injection)) << c.description;
    EXPECT_FALSE(core::CopyFrontmostFocusedElement()) << c.description;
    EXPECT_EQ(sim::LiveObjectDescriptions(), std::vector<std::string>()) << c.description;
  }

  ASSERT_TRUE(sim::SetFocusedElement(kPid, 0, false));
  EXPECT_FALSE(core::CopyFrontmostFocusedElement()) << "no focused element";
  ASSERT_TRUE(sim::SetFrontmost(0));
  sim::ClearCalls();
  EXPECT_FALSE(core::CopyFrontmostFocusedElement()) << "no frontmost application";
  for (const std::string& call : sim::Calls()) {
    EXPECT_EQ(call.find("AXUIElement"), std::string::npos) << call;
  }
}

TEST_F(ElementValueTest, ApplicationElementIsReleasedBeforeTheFocusedElementIsUsed) {
  int id = sim::AddElement(kPid, ElementValue::Text(u"text"));
  ASSERT_TRUE(sim::SetFocusedElement(kPid, id, false));
  sim::ClearCalls();
  CfPtr<AXUIElementRef> element = core::CopyFrontmostFocusedElement();
  ASSERT_TRUE(element);
  std::vector<std::string> calls = sim::Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "CFRelease AXUIElement 7/app");
}

}  // namespace
