#include "core/caret_bounds.h"

#include <cmath>

#include "core/surrogates.h"

namespace insertion {
namespace {

using core::IsHighSurrogate;
using core::IsLowSurrogate;

// The units of the character that ends `text`, or starts it (a pair takes two).
std::size_t LastCharacterUnits(std::u16string_view text) {
  const std::size_t n = text.size();
  return n >= 2 && IsLowSurrogate(text[n - 1]) && IsHighSurrogate(text[n - 2]) ? 2 : 1;
}
std::size_t FirstCharacterUnits(std::u16string_view text) {
  return text.size() >= 2 && IsHighSurrogate(text[0]) && IsLowSurrogate(text[1]) ? 2 : 1;
}

// The characters that end a line in AppKit's text system: line feed, carriage return, and the
// Unicode line and paragraph separators (NSParagraphSeparatorCharacter, NSLineSeparatorCharacter).
bool IsLineBreak(char16_t unit) {
  return unit == u'\n' || unit == u'\r' || unit == u'\u2028' || unit == u'\u2029';
}

}  // namespace

std::vector<BoundsProbe> PlanBoundsProbes(UnitSpan selection, std::u16string_view before,
                                          std::u16string_view after) {
  std::vector<BoundsProbe> probes{{selection, BoundsProbe::Edge::kWhole}};
  if (selection.length > 0) return probes;
  const bool hasBefore = !before.empty();
  const bool hasAfter = !after.empty();
  BoundsProbe previous;
  if (hasBefore) {
    const std::size_t units = LastCharacterUnits(before);
    previous = {{selection.location - units, units}, BoundsProbe::Edge::kTrailing};
  }
  const BoundsProbe next{{selection.location, hasAfter ? FirstCharacterUnits(after) : 0},
                         BoundsProbe::Edge::kLeading};
  // A line break's trailing edge is on the line above, never where a caret after it is.
  const bool lineStart = hasBefore && IsLineBreak(before.back());
  if (hasBefore && !lineStart) probes.push_back(previous);
  if (hasAfter) probes.push_back(next);
  return probes;
}

bool RectFromProbe(const BoundsProbe& probe, const ScreenRect& answer, ScreenRect* rect) {
  if (!std::isfinite(answer.x) || !std::isfinite(answer.y) || !std::isfinite(answer.width) ||
      !std::isfinite(answer.height) || !(answer.height > 0) || answer.width < 0) {
    return false;
  }
  *rect = answer;
  if (probe.edge == BoundsProbe::Edge::kTrailing) rect->x = answer.x + answer.width;
  if (probe.edge != BoundsProbe::Edge::kWhole) rect->width = 0;
  return true;
}

}  // namespace insertion
