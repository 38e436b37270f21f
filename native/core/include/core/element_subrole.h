// An element's subrole, so that a host can tell a password field from other text.
#pragma once

#include "platform/accessibility.h"
#include "platform/cf_ptr.h"

namespace core {

// The element's "AXSubrole" (kAXSubroleAttribute), or null when the element is null, has none,
// or it is not a string.
platform::CfPtr<CFStringRef> CopyElementSubrole(AXUIElementRef element);

// Whether an element with this subrole (null: none) is a secure text field, as below.
bool IsSecureTextFieldSubrole(CFStringRef subrole);

// Whether the element is a secure text field, a password field (kAXSecureTextFieldSubrole,
// "AXSecureTextField": AppKit's NSSecureTextField, and a web page's password input in Safari and
// Chromium). Its "AXValue" is the bullets it shows, never the text.
bool IsSecureTextField(AXUIElementRef element);

}  // namespace core
