#include "world/text_layout.h"

#include <algorithm>
#include <cstddef>

namespace sim {
namespace {

bool IsLowSurrogate(char16_t unit) { return (unit & 0xFC00) == 0xDC00; }
bool IsHighSurrogate(char16_t unit) { return (unit & 0xFC00) == 0xD800; }

CGRect Union(const CGRect& a, const CGRect& b) {
  const double left = std::min(a.origin.x, b.origin.x);
  const double top = std::min(a.origin.y, b.origin.y);
  const double right = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
  const double bottom = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
  return CGRect{{left, top}, {right - left, bottom - top}};
}

}  // namespace

CGRect TextBounds(std::u16string_view text, CGPoint origin, CFRange range, bool caretBounds) {
  const auto start = static_cast<std::size_t>(range.location);
  const auto end = start + static_cast<std::size_t>(range.length);
  std::size_t line = 0;
  std::size_t column = 0;
  bool any = false;
  CGRect bounds = {};
  for (std::size_t i = 0; i < end && i < text.size(); ++i) {
    // The second half of a pair is drawn with the first, in the same glyph.
    const bool secondHalf = i > 0 && IsLowSurrogate(text[i]) && IsHighSurrogate(text[i - 1]);
    if (i >= start) {
      const std::size_t glyphColumn = secondHalf ? column - 1 : column;
      const double width = text[i] == u'\n' ? 0 : kGlyphWidth;
      const CGRect glyph = {{origin.x + static_cast<double>(glyphColumn) * kGlyphWidth,
                             origin.y + static_cast<double>(line) * kLineHeight},
                            {width, kLineHeight}};
      bounds = any ? Union(bounds, glyph) : glyph;
      any = true;
    }
    if (text[i] == u'\n') {
      ++line;
      column = 0;
    } else if (!secondHalf) {
      ++column;
    }
  }
  if (any) return bounds;
  if (!caretBounds) return CGRect{};
  return CGRect{{origin.x + static_cast<double>(column) * kGlyphWidth,
                 origin.y + static_cast<double>(line) * kLineHeight},
                {0, kLineHeight}};
}

}  // namespace sim
