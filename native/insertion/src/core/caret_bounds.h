// Where the caret or the selection is on screen: which ranges to ask "AXBoundsForRange" for, in
// order, and how each answer becomes the caret's rectangle. Arithmetic only.
//
// A selection is asked for as it is. A caret (an empty range) is asked for as it is first: some
// applications answer it with the caret itself, zero wide. Others answer an empty range with an
// empty rectangle or an error, as they measure only characters; peers' caret locators then take
// the character before the caret and its trailing edge, or the character after it and its leading
// edge (as AppKit asks of an empty range's first rectangle, a zero-width one: NSTextInputClient's
// firstRectForCharacterRange:, linebender/druid#1686). The character before a line break's end
// is on the line above, so after a "\n" the character after the caret is tried first.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/context_window.h"

namespace insertion {

struct ScreenRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

struct BoundsProbe {
  enum class Edge { kWhole, kLeading, kTrailing };
  UnitSpan range;
  Edge edge = Edge::kWhole;
};

// The ranges to try for the selection, given the units of the text just before and just after it
// (the window's parts; a pair there is one character).
std::vector<BoundsProbe> PlanBoundsProbes(UnitSpan selection, std::u16string_view before,
                                          std::u16string_view after);

// The caret's or the selection's rectangle from the answer to `probe`; false when the answer is
// no rectangle at all (no height, or not finite), and the next probe is to be tried.
bool RectFromProbe(const BoundsProbe& probe, const ScreenRect& answer, ScreenRect* rect);

}  // namespace insertion
