// The text suite of the stand-in's fields: which parameterized attributes an element lists and
// answers, the errors of a missing attribute, a bad parameter, a range past the text and a
// password field, "AXNumberOfCharacters", and the bounds of the fixed-width glyph layout.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/accessibility.h"
#include "platform/cf_ptr.h"
#include "sim/desktop.h"
#include "sim/objects.h"
#include "sim_desktop_test.h"

namespace {

using platform::CfPtr;
using sim::ElementValue;

constexpr pid_t kPid = 7;

class TextSuite : public testing_support::FrontmostApplicationTest<kPid> {
 protected:
  // A field holding the text with a caret at its end, focused; its reference as a client has it.
  CfPtr<AXUIElementRef> Field(const std::u16string& text, const sim::TextSuite& suite = {}) {
    const int id = sim::AddElement(kPid, ElementValue::Text(text),
                                   ElementValue::Range(static_cast<CFIndex>(text.size()), 0));
    EXPECT_TRUE(sim::SetTextSuite(id, suite));
    EXPECT_TRUE(sim::SetFocusedElement(kPid, id, false));
    id_ = id;
    auto app = CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(kPid));
    CfPtr<CFTypeRef> focused;
    EXPECT_EQ(AXUIElementCopyAttributeValue(app.get(), CFSTR("AXFocusedUIElement"), focused.out()),
              kAXErrorSuccess);
    return CfPtr<AXUIElementRef>::Adopt(static_cast<AXUIElementRef>(focused.release()));
  }

  static AXError Ask(AXUIElementRef element, const char* attribute, CFRange range,
                     CfPtr<CFTypeRef>* value) {
    auto parameter = CfPtr<AXValueRef>::Adopt(AXValueCreate(kAXValueTypeCFRange, &range));
    CFStringRef name = CFStringCreateWithCString(nullptr, attribute, kCFStringEncodingUTF8);
    AXError result =
        AXUIElementCopyParameterizedAttributeValue(element, name, parameter.get(), value->out());
    CFRelease(name);
    return result;
  }

  static std::u16string Units(CFTypeRef string) {
    auto text = static_cast<CFStringRef>(string);
    std::u16string units(static_cast<std::size_t>(CFStringGetLength(text)), u'\0');
    CFStringGetCharacters(text, CFRange{0, static_cast<CFIndex>(units.size())},
                          reinterpret_cast<UniChar*>(&units[0]));
    return units;
  }

  static std::optional<CGRect> Bounds(AXUIElementRef element, CFRange range) {
    CfPtr<CFTypeRef> value;
    if (Ask(element, "AXBoundsForRange", range, &value) != kAXErrorSuccess) return std::nullopt;
    CGRect rect;
    EXPECT_EQ(CFGetTypeID(value.get()), AXValueGetTypeID());
    EXPECT_TRUE(AXValueGetValue(static_cast<AXValueRef>(value.get()), kAXValueTypeCGRect, &rect));
    return rect;
  }

  int id_ = 0;
};

TEST_F(TextSuite, ListsAndAnswersTheRangeAttributesOfATextField) {
  struct Case {
    const char* description;
    bool parameterized;
    CFIndex listed;
  };
  for (const Case& c : {Case{"a text field", true, 2}, Case{"one without them", false, 0}}) {
    sim::TextSuite suite;
    suite.parameterizedAttributes = c.parameterized;
    CfPtr<AXUIElementRef> field = Field(u"hello world", suite);
    CfPtr<CFArrayRef> names;
    ASSERT_EQ(AXUIElementCopyParameterizedAttributeNames(field.get(), names.out()), kAXErrorSuccess)
        << c.description;
    EXPECT_EQ(CFArrayGetCount(names.get()), c.listed) << c.description;
    CfPtr<CFTypeRef> value;
    const AXError read = Ask(field.get(), "AXStringForRange", CFRange{6, 5}, &value);
    if (!c.parameterized) {
      EXPECT_EQ(read, kAXErrorParameterizedAttributeUnsupported) << c.description;
      continue;
    }
    ASSERT_EQ(read, kAXErrorSuccess) << c.description;
    EXPECT_EQ(Units(value.get()), u"world") << c.description;
  }
}

TEST_F(TextSuite, FailsAsApplicationsDo) {
  CfPtr<AXUIElementRef> field = Field(u"hello");
  struct Case {
    const char* description;
    const char* attribute;
    CFRange range;
    AXError expected;
  };
  const Case cases[] = {
      {"the whole text", "AXStringForRange", {0, 5}, kAXErrorSuccess},
      {"an empty range at the end", "AXStringForRange", {5, 0}, kAXErrorSuccess},
      {"past the end", "AXStringForRange", {3, 3}, kAXErrorNoValue},
      {"starting past the end", "AXBoundsForRange", {6, 0}, kAXErrorNoValue},
      {"a negative location", "AXBoundsForRange", {-1, 1}, kAXErrorNoValue},
      {"an attribute it lacks",
       "AXRangeForLine",
       {0, 1},
       kAXErrorParameterizedAttributeUnsupported},
  };
  for (const Case& c : cases) {
    CfPtr<CFTypeRef> value;
    EXPECT_EQ(Ask(field.get(), c.attribute, c.range, &value), c.expected) << c.description;
  }
  // A parameter that is no range is an illegal argument, as is none.
  CFTypeRef notARange = CFSTR("0,5");
  CfPtr<CFTypeRef> value;
  EXPECT_EQ(AXUIElementCopyParameterizedAttributeValue(field.get(), CFSTR("AXStringForRange"),
                                                       notARange, value.out()),
            kAXErrorIllegalArgument);
  EXPECT_EQ(AXUIElementCopyParameterizedAttributeValue(field.get(), CFSTR("AXStringForRange"),
                                                       nullptr, value.out()),
            kAXErrorIllegalArgument);
}

// Units of the text, or of the bullets a password field shows (one a character), which gives
// no string for any range; the count is not settable.
TEST_F(TextSuite, CountsItsCharacters) {
  struct Case {
    const char* description;
    bool secure;
    CFIndex count;
  };
  for (const Case& c : {Case{"a text field", false, 5}, Case{"a password field", true, 4}}) {
    CfPtr<AXUIElementRef> field = Field(u"p\U0001F600ss");
    if (c.secure) {
      ASSERT_TRUE(sim::SetElementSubrole(id_, u"AXSecureTextField"));
    }
    CfPtr<CFTypeRef> value;
    ASSERT_EQ(
        AXUIElementCopyAttributeValue(field.get(), CFSTR("AXNumberOfCharacters"), value.out()),
        kAXErrorSuccess)
        << c.description;
    CFIndex count = 0;
    ASSERT_TRUE(
        CFNumberGetValue(static_cast<CFNumberRef>(value.get()), kCFNumberCFIndexType, &count));
    EXPECT_EQ(count, c.count) << c.description;
    Boolean settable = true;
    EXPECT_EQ(AXUIElementIsAttributeSettable(field.get(), CFSTR("AXNumberOfCharacters"), &settable),
              kAXErrorSuccess);
    EXPECT_FALSE(settable) << c.description;
    EXPECT_EQ(Ask(field.get(), "AXStringForRange", CFRange{0, 1}, &value),
              c.secure ? kAXErrorNoValue : kAXErrorSuccess)
        << c.description;
  }
}

TEST_F(TextSuite, LaysTheTextOutInFixedWidthGlyphs) {
  sim::TextSuite suite;
  suite.x = 100;
  suite.y = 40;
  CfPtr<AXUIElementRef> field = Field(u"ab\U0001F600c\nde", suite);
  struct Case {
    const char* description;
    CFRange range;
    CGRect expected;
  };
  const Case cases[] = {
      {"one character", {1, 1}, {{108, 40}, {8, 16}}},
      {"a pair is one glyph", {2, 2}, {{116, 40}, {8, 16}}},
      {"the caret before a character", {4, 0}, {{124, 40}, {0, 16}}},
      {"the caret at a line's start", {6, 0}, {{100, 56}, {0, 16}}},
      {"the caret at the end", {8, 0}, {{116, 56}, {0, 16}}},
      {"across a line break", {3, 4}, {{100, 40}, {32, 32}}},
  };
  for (const Case& c : cases) {
    std::optional<CGRect> rect = Bounds(field.get(), c.range);
    ASSERT_TRUE(rect) << c.description;
    EXPECT_EQ(rect->origin.x, c.expected.origin.x) << c.description;
    EXPECT_EQ(rect->origin.y, c.expected.origin.y) << c.description;
    EXPECT_EQ(rect->size.width, c.expected.size.width) << c.description;
    EXPECT_EQ(rect->size.height, c.expected.size.height) << c.description;
  }
  suite.caretBounds = false;
  ASSERT_TRUE(sim::SetTextSuite(id_, suite));
  std::optional<CGRect> caret = Bounds(field.get(), CFRange{4, 0});
  ASSERT_TRUE(caret);
  EXPECT_EQ(caret->size.height, 0) << "an empty range measures nothing";
}

}  // namespace
