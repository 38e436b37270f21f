// Looking up which element of an application has keyboard focus.
#pragma once

#include "platform/accessibility.h"
#include "platform/cf_ptr.h"

namespace core {

// The application element's "AXFocusedUIElement", owned by the caller, with the add-on's
// messaging timeout set on it; empty when the copy fails (a value returned with the failure is
// released), finds nothing, or finds a value that is not an element. `result`, when given, gets
// the copy's result (kAXErrorNoValue for a value of another type).
platform::CfPtr<AXUIElementRef> CopyFocusedElement(AXUIElementRef application,
                                                   AXError* result = nullptr);

// The focused element of the frontmost application, looked up afresh; empty when there is no
// frontmost application, it is this process, its element cannot be created, it does not answer,
// or it has no focused element.
platform::CfPtr<AXUIElementRef> CopyFrontmostFocusedElement();

}  // namespace core
