// An element's selected range, "AXSelectedTextRange": an AXValue holding a CFRange in UTF-16
// units, where a caret is a range of length 0.
#pragma once

#include "platform/accessibility.h"

namespace core {

// The range an attribute value holds; false for null, a value that is not an AXValue, or one
// that holds no CFRange.
bool RangeFromValue(CFTypeRef value, CFRange* range);

// The element's selected range; false when the element is null, the copy fails or its value is
// not a range.
bool ReadSelectedRange(AXUIElementRef element, CFRange* range);

}  // namespace core
