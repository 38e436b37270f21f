// Which ranges the caret's bounds are asked for, and how an answer becomes the caret: the
// selection itself first; for a caret, the character before it (its trailing edge) and the one
// after it (its leading edge), a pair as one character, the one after first at a line's start;
// and no rectangle from an answer without height.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/caret_bounds.h"

namespace {

using insertion::BoundsProbe;
using insertion::PlanBoundsProbes;
using insertion::RectFromProbe;
using insertion::ScreenRect;
using insertion::UnitSpan;
using Edge = insertion::BoundsProbe::Edge;

std::string Describe(const std::vector<BoundsProbe>& probes) {
  std::string out;
  for (const BoundsProbe& probe : probes) {
    const char* edge = probe.edge == Edge::kWhole     ? "whole"
                       : probe.edge == Edge::kLeading ? "leading"
                                                      : "trailing";
    out += std::to_string(probe.range.location) + "," + std::to_string(probe.range.length) + " " +
           edge + "; ";
  }
  return out;
}

TEST(CaretBounds, ProbesTheSelectionThenTheCaretsNeighbours) {
  struct Case {
    const char* description;
    UnitSpan selection;
    std::u16string before;
    std::u16string after;
    std::string expected;
  };
  const Case cases[] = {
      {"a selection: itself only", {4, 3}, u"abcd", u"efg", "4,3 whole; "},
      {"a caret mid-text", {4, 0}, u"abcd", u"ef", "4,0 whole; 3,1 trailing; 4,1 leading; "},
      {"a caret at the start", {0, 0}, u"", u"ef", "0,0 whole; 0,1 leading; "},
      {"a caret at the end", {4, 0}, u"abcd", u"", "4,0 whole; 3,1 trailing; "},
      {"an empty text", {0, 0}, u"", u"", "0,0 whole; "},
      {"after a pair and before one",
       {3, 0},
       u"a\U0001F600",
       u"\U0001F4A9b",
       "3,0 whole; 1,2 trailing; 3,2 leading; "},
      {"at a line's start", {2, 0}, u"a\n", u"b", "2,0 whole; 2,1 leading; "},
      {"at a line's start after a carriage return",
       {2, 0},
       u"a\r",
       u"b",
       "2,0 whole; 2,1 leading; "},
      {"after a paragraph separator", {2, 0}, u"a\u2029", u"b", "2,0 whole; 2,1 leading; "},
      {"on an empty last line", {2, 0}, u"a\n", u"", "2,0 whole; "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(PlanBoundsProbes(c.selection, c.before, c.after)), c.expected)
        << c.description;
  }
}

TEST(CaretBounds, TakesTheProbedEdgeOfARealRectangle) {
  struct Case {
    const char* description;
    Edge edge;
    ScreenRect answer;
    bool usable;
    ScreenRect expected;
  };
  const Case cases[] = {
      {"whole: as answered", Edge::kWhole, {10, 20, 30, 16}, true, {10, 20, 30, 16}},
      {"a caret's own zero-wide bar", Edge::kWhole, {10, 20, 0, 16}, true, {10, 20, 0, 16}},
      {"trailing edge", Edge::kTrailing, {10, 20, 8, 16}, true, {18, 20, 0, 16}},
      {"leading edge", Edge::kLeading, {10, 20, 8, 16}, true, {10, 20, 0, 16}},
      {"an empty rectangle is none", Edge::kWhole, {0, 0, 0, 0}, false, {}},
      {"no height is none", Edge::kTrailing, {10, 20, 8, 0}, false, {}},
      {"a negative width is none", Edge::kWhole, {10, 20, -4, 16}, false, {}},
      {"not finite is none", Edge::kWhole, {1.0 / 0.0, 20, 8, 16}, false, {}},
  };
  for (const Case& c : cases) {
    ScreenRect rect;
    ASSERT_EQ(RectFromProbe(BoundsProbe{{0, 1}, c.edge}, c.answer, &rect), c.usable)
        << c.description;
    if (!c.usable) continue;
    EXPECT_EQ(rect.x, c.expected.x) << c.description;
    EXPECT_EQ(rect.y, c.expected.y) << c.description;
    EXPECT_EQ(rect.width, c.expected.width) << c.description;
    EXPECT_EQ(rect.height, c.expected.height) << c.description;
  }
}

}  // namespace
