// An element's attribute whose value is a string: its role, its subrole.
#pragma once

#include <string>

#include "platform/accessibility.h"
#include "platform/cf_ptr.h"

namespace core {

// The attribute's string, or null when the element is null, the copy fails, or the value is not
// a string (a value of another type is released).
platform::CfPtr<CFStringRef> CopyStringAttribute(AXUIElementRef element, CFStringRef attribute);

// The string's UTF-16 units, as a JavaScript string is made from them.
std::u16string UnitsOf(CFStringRef string);

}  // namespace core
