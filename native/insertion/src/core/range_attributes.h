// The text suite's parameterized attributes of an element, asked for one range of its text:
// "AXStringForRange" (the units) and "AXBoundsForRange" (their rectangle on screen). The element
// carries the add-on's messaging timeout (core/messaging_limits.h), so each call waits at most
// that long.
#pragma once

#include <string>

#include "core/caret_bounds.h"
#include "core/context_window.h"
#include "platform/accessibility.h"

namespace insertion {

// What asking for a range gave: the value; an element that does not have the attribute (it
// answers kAXErrorParameterizedAttributeUnsupported or kAXErrorAttributeUnsupported, which
// AXUIElement.h both give for one); an element that cannot be asked now (its application does
// not answer, the element is gone, or accessibility is off), so that asking it more would only
// fail or wait again; or another failure (no value for that range, a value of another type).
enum class RangeAnswer { kValue, kUnsupported, kUnanswered, kFailed };

// The units of the range; kFailed too when the string is not as long as the range.
RangeAnswer CopyStringForRange(AXUIElementRef element, UnitSpan range, std::u16string* units);

// The range's rectangle, top-left origin screen coordinates as accessibility gives them.
RangeAnswer CopyBoundsForRange(AXUIElementRef element, UnitSpan range, ScreenRect* rect);

}  // namespace insertion
