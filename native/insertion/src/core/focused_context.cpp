#include "core/focused_context.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "core/focus_target.h"
#include "core/range_attributes.h"
#include "core/value_window.h"

namespace insertion {
namespace {

// "AXNumberOfCharacters" (AXAttributeConstants.h: required of editable text); false when the
// element has none, or not a whole number from 0.
bool ReadCharacterCount(AXUIElementRef element, std::size_t* count) {
  platform::CfPtr<CFTypeRef> value;
  if (AXUIElementCopyAttributeValue(element, CFSTR("AXNumberOfCharacters"), value.out()) !=
          kAXErrorSuccess ||
      !value || CFGetTypeID(value.get()) != CFNumberGetTypeID()) {
    return false;
  }
  CFIndex number = 0;
  if (!CFNumberGetValue(static_cast<CFNumberRef>(value.get()), kCFNumberCFIndexType, &number) ||
      number < 0) {
    return false;
  }
  *count = static_cast<std::size_t>(number);
  return true;
}

// kInconsistent: the element has the range attribute, but its answer does not fit the count it
// gave (a text that changed between the two calls, an application that counts otherwise).
enum class WindowRead { kRead, kUnsupported, kUnanswered, kInconsistent };

// The window through "AXStringForRange": one call, for the window's range and nothing more. The
// element is not first asked which parameterized attributes it lists: applications answer the
// range attributes without listing them (FuJacob/cotabby#218 found so for Electron, WebKit views
// and NSTextView subclasses), and one without them says so as quickly as the list would.
WindowRead ReadRangeWindow(AXUIElementRef element, CFRange selected, std::size_t before,
                           std::size_t after, ContextWindow* window, std::u16string* units) {
  std::size_t count = 0;
  if (!ReadCharacterCount(element, &count)) return WindowRead::kUnsupported;
  ContextWindow planned =
      PlanContextWindow(count, selected.location, selected.length, before, after);
  std::u16string read;
  switch (CopyStringForRange(element, planned.read, &read)) {
    case RangeAnswer::kValue:
      *window = planned;
      *units = std::move(read);
      return WindowRead::kRead;
    case RangeAnswer::kUnsupported:
      return WindowRead::kUnsupported;
    case RangeAnswer::kUnanswered:
      return WindowRead::kUnanswered;
    case RangeAnswer::kFailed:
      break;
  }
  return WindowRead::kInconsistent;
}

// The first probe's rectangle that is one. A probe whose range has no value, or an answer that is
// no rectangle, gives way to the next; an element without the attribute, or one that cannot be
// asked now, ends the search, as asking again would only fail or wait again.
bool ReadBounds(AXUIElementRef element, const FocusedContext& context, ScreenRect* bounds) {
  for (const BoundsProbe& probe : PlanBoundsProbes(context.range, context.before, context.after)) {
    ScreenRect answer;
    RangeAnswer read = CopyBoundsForRange(element, probe.range, &answer);
    if (read == RangeAnswer::kValue && RectFromProbe(probe, answer, bounds)) return true;
    if (read == RangeAnswer::kUnsupported || read == RangeAnswer::kUnanswered) return false;
  }
  return false;
}

}  // namespace

bool ReadFocusedContext(std::size_t before, std::size_t after, FocusedContext* context) {
  FocusTarget target;
  if (!CaptureFocusTarget(&target)) return false;
  FocusedContext read;
  read.role = std::move(target.role);
  read.subrole = std::move(target.subrole);
  read.password = target.secure;
  if (read.password || !target.hasSelectedRange) {
    *context = std::move(read);
    return true;
  }
  AXUIElementRef element = target.element.get();
  ContextWindow window;
  std::u16string units;
  const WindowRead byRange =
      ReadRangeWindow(element, target.selectedRange, before, after, &window, &units);
  if (byRange == WindowRead::kUnanswered) return false;
  // The value's own length is the text's, whatever the count said.
  if (byRange != WindowRead::kRead &&
      !ReadValueWindow(element, target.selectedRange.location, target.selectedRange.length, before,
                       after, &window, &units)) {
    return false;
  }
  ContextParts parts;
  if (!SplitContextWindow(window, units, &parts)) return false;
  read.hasRange = true;
  read.range = window.selection;
  read.before.assign(parts.before);
  read.selection.assign(parts.selection);
  read.after.assign(parts.after);
  // An element without the string of a range has no bounds of one either.
  if (byRange != WindowRead::kUnsupported) {
    read.hasBounds = ReadBounds(element, read, &read.bounds);
  }
  *context = std::move(read);
  return true;
}

}  // namespace insertion
