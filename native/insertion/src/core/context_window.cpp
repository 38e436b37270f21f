#include "core/context_window.h"

#include <algorithm>

#include "core/surrogates.h"

namespace insertion {
namespace {

using core::IsHighSurrogate;
using core::IsLowSurrogate;

std::size_t Clamp(int64_t value, std::size_t most) {
  if (value <= 0) return 0;
  return std::min(static_cast<std::size_t>(value), most);
}

}  // namespace

ContextWindow PlanContextWindow(std::size_t length, int64_t location, int64_t selected,
                                std::size_t before, std::size_t after) {
  ContextWindow window;
  window.selection.location = Clamp(location, length);
  window.selection.length = Clamp(selected, length - window.selection.location);
  window.before = std::min(before, window.selection.location);
  window.after = std::min(after, length - window.selection.end());
  const std::size_t start = window.selection.location - window.before;
  const std::size_t end = window.selection.end() + window.after;
  window.guardBefore = window.before > 0 && start > 0;
  window.guardAfter = window.after > 0 && end < length;
  window.read.location = start - (window.guardBefore ? 1 : 0);
  window.read.length = end + (window.guardAfter ? 1 : 0) - window.read.location;
  return window;
}

bool SplitContextWindow(const ContextWindow& window, std::u16string_view units,
                        ContextParts* parts) {
  if (units.size() != window.read.length) return false;
  const std::size_t first = window.guardBefore ? 1 : 0;
  std::u16string_view before = units.substr(first, window.before);
  std::u16string_view selection = units.substr(first + window.before, window.selection.length);
  std::u16string_view after =
      units.substr(first + window.before + window.selection.length, window.after);
  if (window.guardBefore && !before.empty() && IsLowSurrogate(before.front()) &&
      IsHighSurrogate(units.front())) {
    before.remove_prefix(1);
  }
  if (window.guardAfter && !after.empty() && IsHighSurrogate(after.back()) &&
      IsLowSurrogate(units.back())) {
    after.remove_suffix(1);
  }
  *parts = ContextParts{before, selection, after};
  return true;
}

}  // namespace insertion
