// What has keyboard focus now: the application the system sends keys to and its focused element,
// taken when dictation starts so that the transcript can go where the user was typing.
#pragma once

#include <sys/types.h>

#include "platform/accessibility.h"
#include "platform/cf_ptr.h"

namespace insertion {

struct FocusTarget {
  pid_t pid = 0;
  platform::CfPtr<AXUIElementRef> element;  // the focused element, with the messaging timeout
  platform::CfPtr<CFStringRef> role;        // "AXRole"; null: none
  platform::CfPtr<CFStringRef> subrole;     // "AXSubrole"; null: none
  bool secure = false;                      // a password field ("AXSecureTextField")
  bool hasSelectedRange = false;
  CFRange selectedRange = {0, 0};  // "AXSelectedTextRange", in UTF-16 units
};

// Asks the system-wide element which application has keyboard focus, and that application for
// its focused element. That is the frontmost application's, except while a non-activating panel
// (a launcher, a password manager's quick access, the emoji picker) has taken the keys and its
// application stays in the background. False, with `target` untouched, without the Accessibility
// permission, when no application has keyboard focus, when it is this very process, when it does
// not answer within the messaging timeout, or when it has no focused element.
bool CaptureFocusTarget(FocusTarget* target);

}  // namespace insertion
