// Where a simulated text field's characters are on screen, for "AXBoundsForRange": a fixed-width
// glyph model, which is all a client can rely on anyway (it takes the rectangle it is given).
#pragma once

#include <string_view>

#include "sim/core_foundation.h"
#include "sim/core_graphics.h"

namespace sim {

constexpr double kGlyphWidth = 8;   // points per character; a surrogate pair is one character
constexpr double kLineHeight = 16;  // points per line; "\n" ends a line and is zero wide

// The bounds of the units in `range` (which lies inside the text) for text whose first line
// starts at `origin` (top left, y growing downwards, as accessibility gives screen rectangles):
// the smallest rectangle around their glyphs. An empty range is the caret before the unit at its
// location, zero wide and one line high; with caretBounds false, an empty rectangle at (0, 0) in
// its place, as applications answer that measure only characters (peers' caret locators fall back
// to the character before the caret for them).
CGRect TextBounds(std::u16string_view text, CGPoint origin, CFRange range, bool caretBounds);

}  // namespace sim
