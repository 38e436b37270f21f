// The window of text around the selection: how far it reaches at the start and end of a text,
// a selection outside the text brought inside it, and no half of a surrogate pair at its outer
// edges (while a pair inside it, or a lone surrogate, stays as it is).
#include <gtest/gtest.h>

#include <string>

#include "core/context_window.h"

namespace {

using insertion::ContextParts;
using insertion::ContextWindow;
using insertion::PlanContextWindow;
using insertion::SplitContextWindow;

// U+1F600 and U+1F4A9, each a pair.
constexpr char16_t kSmile[] = u"\U0001F600";
constexpr char16_t kPile[] = u"\U0001F4A9";

TEST(ContextWindow, ReadsTheWindowAndOneGuardUnitWhereTheTextGoesOn) {
  struct Case {
    const char* description;
    std::size_t length;
    int64_t location;
    int64_t selected;
    std::size_t before;
    std::size_t after;
    std::size_t readLocation, readLength;
    std::size_t selectionLocation, selectionLength;
  };
  const Case cases[] = {
      {"caret in the middle", 100, 50, 0, 10, 5, 39, 17, 50, 0},
      {"selection in the middle", 100, 50, 4, 10, 5, 39, 21, 50, 4},
      {"caret at the start: nothing before, no guard", 100, 0, 0, 10, 5, 0, 6, 0, 0},
      {"caret at the end: nothing after, no guard", 100, 100, 0, 10, 5, 89, 11, 100, 0},
      {"window reaching the start exactly: no guard", 100, 10, 0, 10, 5, 0, 16, 10, 0},
      {"window reaching the end exactly: no guard", 100, 95, 0, 10, 5, 84, 16, 95, 0},
      {"before and after of 0: the selection alone", 100, 50, 4, 0, 0, 50, 4, 50, 4},
      {"empty text", 0, 0, 0, 10, 5, 0, 0, 0, 0},
      {"caret past the end: at the end", 20, 35, 0, 10, 5, 9, 11, 20, 0},
      {"negative location: at the start", 20, -3, 2, 10, 5, 0, 8, 0, 2},
      {"selection past the end: cut at the end", 20, 15, 10, 10, 5, 4, 16, 15, 5},
  };
  for (const Case& c : cases) {
    const ContextWindow window =
        PlanContextWindow(c.length, c.location, c.selected, c.before, c.after);
    EXPECT_EQ(window.read.location, c.readLocation) << c.description;
    EXPECT_EQ(window.read.length, c.readLength) << c.description;
    EXPECT_EQ(window.selection.location, c.selectionLocation) << c.description;
    EXPECT_EQ(window.selection.length, c.selectionLength) << c.description;
  }
}

TEST(ContextWindow, NeverLeavesHalfAPairAtAnOuterEdge) {
  struct Case {
    const char* description;
    std::u16string text;
    int64_t location;
    int64_t selected;
    std::size_t before;
    std::size_t after;
    std::u16string expectBefore, expectSelection, expectAfter;
  };
  const std::u16string smile = kSmile;
  const std::u16string pile = kPile;
  const Case cases[] = {
      {"before cuts a pair: its low half goes", u"ab" + smile + u"cd", 5, 0, 2, 0, u"c", u"", u""},
      {"before takes the pair whole", u"ab" + smile + u"cd", 5, 0, 3, 0, smile + u"c", u"", u""},
      {"after cuts a pair: its high half goes", u"ab" + smile + u"cd", 1, 0, 0, 2, u"", u"", u"b"},
      {"after takes the pair whole", u"ab" + smile + u"cd", 1, 0, 0, 3, u"", u"", u"b" + smile},
      {"both edges cut pairs", smile + smile + u"x" + pile + pile, 4, 1, 1, 1, u"", u"x", u""},
      {"pairs at the edges of the text stay", smile + u"x" + pile, 2, 1, 2, 2, smile, u"x", pile},
      {"selection of pairs, window of one unit: both halves outside go",
       smile + smile + pile + pile, 2, 4, 1, 1, u"", smile + pile, u""},
      {"a lone low surrogate at the edge stays",
       u"a\xDC00"
       u"bc",
       3, 0, 2, 0,
       u"\xDC00"
       u"b",
       u"", u""},
      {"a lone high surrogate at the edge stays",
       u"ab\xD800"
       u"c",
       0, 1, 0, 2, u"", u"a", u"b\xD800"},
      {"a caret after a pair, before of 1: nothing", u"x" + smile, 3, 0, 1, 0, u"", u"", u""},
  };
  for (const Case& c : cases) {
    const ContextWindow window =
        PlanContextWindow(c.text.size(), c.location, c.selected, c.before, c.after);
    ContextParts parts;
    ASSERT_TRUE(SplitContextWindow(
        window, std::u16string_view(c.text).substr(window.read.location, window.read.length),
        &parts))
        << c.description;
    EXPECT_EQ(std::u16string(parts.before), c.expectBefore) << c.description;
    EXPECT_EQ(std::u16string(parts.selection), c.expectSelection) << c.description;
    EXPECT_EQ(std::u16string(parts.after), c.expectAfter) << c.description;
  }
}

TEST(ContextWindow, RefusesUnitsOfAnotherLength) {
  const ContextWindow window = PlanContextWindow(10, 5, 0, 2, 2);
  ContextParts parts;
  EXPECT_FALSE(SplitContextWindow(window, u"abc", &parts));
}

}  // namespace
