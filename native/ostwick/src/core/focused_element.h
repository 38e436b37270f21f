// Looking up which element of an application has keyboard focus.
#pragma once

#include "platform/accessibility.h"
#include "platform/cf_ptr.h"

namespace ostwick {

// The application element's "AXFocusedUIElement", owned by the caller; empty when the copy fails
// (a value returned with the failure is released) or finds nothing.
platform::CfPtr<AXUIElementRef> CopyFocusedElement(AXUIElementRef application);

// The focused element of the frontmost application, looked up afresh; empty when there is no
// frontmost application, its element cannot be created or it has no focused element.
platform::CfPtr<AXUIElementRef> CopyFrontmostFocusedElement();

}  // namespace ostwick
