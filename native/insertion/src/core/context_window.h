// Which units of a text the text around the caret reads: a window of up to `before` units before
// the selection, the selection, and up to `after` units after it, with no half of a surrogate
// pair at the window's outer edges. Arithmetic only: the reading is focused_context.cpp's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace insertion {

// The most units a window takes on either side of the selection; a larger request is refused
// rather than cut, so that what the host asks for is what it gets.
constexpr std::size_t kMaxContextUnits = 16384;
// What a host that names no size gets: enough for spacing, capitalisation and a sentence or two
// of context before the caret, and the start of what follows it.
constexpr std::size_t kDefaultContextBefore = 500;
constexpr std::size_t kDefaultContextAfter = 100;

struct UnitSpan {
  std::size_t location = 0;
  std::size_t length = 0;
  std::size_t end() const { return location + length; }
};

struct ContextWindow {
  UnitSpan selection;  // the selection, brought inside the text
  // The units to read: the window, and one unit more beyond each outer edge where the text goes
  // on, so that the edge can be told apart from the middle of a pair.
  UnitSpan read;
  std::size_t before = 0;    // units of the window before the selection
  std::size_t after = 0;     // and after it
  bool guardBefore = false;  // whether `read` starts one unit before the window
  bool guardAfter = false;   // whether it ends one unit after it
};

// The window for a text of `length` units and a selection as the application reports it: a
// location or length outside the text is brought inside it (an application may report a stale
// range while its text changes).
ContextWindow PlanContextWindow(std::size_t length, int64_t location, int64_t selected,
                                std::size_t before, std::size_t after);

struct ContextParts {
  std::u16string_view before;
  std::u16string_view selection;
  std::u16string_view after;
};

// Splits the units read for the window (window.read.length of them) into its parts. A part's outer
// edge that would hold half of a surrogate pair whose other half lies outside the window loses
// that unit, so the window shrinks by it; a lone surrogate stays, as any other unit. False when
// `units` is not as long as what was to be read.
bool SplitContextWindow(const ContextWindow& window, std::u16string_view units,
                        ContextParts* parts);

}  // namespace insertion
