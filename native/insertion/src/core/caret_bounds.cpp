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

}  // namespace

std::vector<BoundsProbe> PlanBoundsProbes(UnitSpan selection, std::u16string_view before,
                                          std::u16string_view after) {
  std::vector<BoundsProbe> probes{{selection, BoundsProbe::Edge::kWhole}};
  if (selection.length > 0) return probes;
  std::vector<BoundsProbe> neighbours;
  if (!before.empty()) {
    const std::size_t units = LastCharacterUnits(before);
    neighbours.push_back({{selection.location - units, units}, BoundsProbe::Edge::kTrailing});
  }
  if (!after.empty()) {
    const BoundsProbe next{{selection.location, FirstCharacterUnits(after)},
                           BoundsProbe::Edge::kLeading};
    const bool lineStart = !before.empty() && before.back() == u'\n';
    neighbours.insert(lineStart ? neighbours.begin() : neighbours.end(), next);
  }
  probes.insert(probes.end(), neighbours.begin(), neighbours.end());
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
