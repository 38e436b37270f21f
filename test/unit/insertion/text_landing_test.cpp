// Telling from the element's read-back whether inserted text landed: at the old selection with
// the caret after it, nothing changed, something else changed, or nothing to read; and a
// selection that no text can have (NSNotFound) is never added to.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/focused_element.h"
#include "core/text_landing.h"
#include "platform/cf_ptr.h"
#include "sim/desktop.h"
#include "sim_desktop_test.h"

namespace {

using insertion::Landing;
using sim::ElementValue;

constexpr pid_t kPid = 4100;
constexpr CFIndex kNotFound = std::numeric_limits<CFIndex>::max();  // NSNotFound

class TextLanding : public testing_support::FrontmostApplicationTest<kPid> {};

TEST_F(TextLanding, ReadBackOverWhatTheElementShowsAfter) {
  struct Case {
    const char* description;
    ElementValue value;
    ElementValue range;
    bool secure;
    ElementValue valueAfter;  // kNone: left as it was
    ElementValue rangeAfter;
    Landing expected;
  };
  const ElementValue kNone = ElementValue::None();
  const Case cases[] = {
      {"the text at the caret, the caret after it", ElementValue::Text(u"ab"),
       ElementValue::Range(1, 0), false, ElementValue::Text(u"aXYb"), ElementValue::Range(3, 0),
       Landing::kLanded},
      {"the selection replaced", ElementValue::Text(u"a--b"), ElementValue::Range(1, 2), false,
       ElementValue::Text(u"aXYb"), ElementValue::Range(3, 0), Landing::kLanded},
      {"nothing changed", ElementValue::Text(u"ab"), ElementValue::Range(1, 0), false, kNone, kNone,
       Landing::kUnchanged},
      {"other text where it should be", ElementValue::Text(u"ab"), ElementValue::Range(1, 0), false,
       ElementValue::Text(u"aaab"), ElementValue::Range(3, 0), Landing::kChanged},
      {"the caret moved, the text did not change", ElementValue::Text(u"abcd"),
       ElementValue::Range(1, 0), false, kNone, ElementValue::Range(3, 0), Landing::kChanged},
      {"a password field: the caret is the proof", ElementValue::Text(u"\u2022"),
       ElementValue::Range(1, 0), true, ElementValue::Text(u"\u2022\u2022\u2022"),
       ElementValue::Range(3, 0), Landing::kLanded},
      {"no selection and no text", kNone, kNone, false, kNone, kNone, Landing::kUnreadable},
      {"a selection at NSNotFound is no selection", ElementValue::Text(u"ab"),
       ElementValue::Range(kNotFound, 0), false, ElementValue::Text(u"abXY"),
       ElementValue::Range(kNotFound, 0), Landing::kChanged},
      {"NSNotFound, nothing changed", ElementValue::Text(u"ab"), ElementValue::Range(kNotFound, 0),
       false, kNone, kNone, Landing::kUnchanged},
  };
  for (const Case& c : cases) {
    SetUp();
    int element = sim::AddElement(kPid, c.value, c.range);
    ASSERT_TRUE(sim::SetFocusedElement(kPid, element, false));
    {
      platform::CfPtr<AXUIElementRef> focused = core::CopyFrontmostFocusedElement();
      insertion::LandingCheck check(focused.get(), c.secure);
      if (c.valueAfter.kind != ElementValue::Kind::kNone) {
        ASSERT_TRUE(sim::SetElementValue(element, c.valueAfter, false));
      }
      if (c.rangeAfter.kind != ElementValue::Kind::kNone) {
        ASSERT_TRUE(sim::SetSelectedRange(element, c.rangeAfter));
      }
      EXPECT_EQ(check.Check(u"XY"), c.expected) << c.description;
    }
  }
}

}  // namespace
