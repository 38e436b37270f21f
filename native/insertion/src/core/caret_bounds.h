// Where the caret or the selection is on screen: which ranges to ask "AXBoundsForRange" for, in
// order, and how each answer becomes the caret's rectangle. Arithmetic only.
//
// A selection is asked for as it is. A caret (an empty range) is asked for as it is first: AppKit
// documents an empty range's first rectangle as one that "coincides with the insertion point, and
// its width is 0" (NSTextInputClient's firstRectForCharacterRange:; linebender/druid#1686). Other
// applications answer it with an empty rectangle or an error, as they measure only characters;
// peers' caret locators then measure a character next to the caret and skip a zero-sized answer
// (Aeastr/CursorBounds asks for the one at the caret, with length 1, and notes its trouble at the
// text's end, where there is none). So the character before the caret is asked for next, its
// trailing edge taken, then the one after it, its leading edge, each zero wide. The character
// before a line's start is the line break, whose edge is on the line above: there only the
// character after the caret is asked for, and at the end of a text that ends in a line break,
// none.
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
