#include "core/focused_element.h"

#include "platform/workspace.h"

namespace ostwick {

platform::CfPtr<AXUIElementRef> CopyFocusedElement(AXUIElementRef application) {
  platform::CfPtr<CFTypeRef> value;
  AXError result =
      AXUIElementCopyAttributeValue(application, CFSTR("AXFocusedUIElement"), value.out());
  if (result != kAXErrorSuccess) return platform::CfPtr<AXUIElementRef>();
  return platform::CfPtr<AXUIElementRef>::Adopt(static_cast<AXUIElementRef>(value.release()));
}

platform::CfPtr<AXUIElementRef> CopyFrontmostFocusedElement() {
  pid_t pid = 0;
  if (!platform::workspace::FrontmostProcessIdentifier(&pid)) {
    return platform::CfPtr<AXUIElementRef>();
  }
  auto application = platform::CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(pid));
  if (!application) return platform::CfPtr<AXUIElementRef>();
  // The application element is released as this returns, before the focused element is used.
  return CopyFocusedElement(application.get());
}

}  // namespace ostwick
