#include "core/focused_element.h"

#include "core/messaging_limits.h"
#include "platform/workspace.h"

namespace core {

platform::CfPtr<AXUIElementRef> CopyFocusedElement(AXUIElementRef application, AXError* result) {
  platform::CfPtr<CFTypeRef> value;
  AXError copied =
      AXUIElementCopyAttributeValue(application, CFSTR("AXFocusedUIElement"), value.out());
  // An application may answer with anything; only an element is one.
  if (copied == kAXErrorSuccess && value && CFGetTypeID(value.get()) != AXUIElementGetTypeID()) {
    copied = kAXErrorNoValue;
  }
  if (result != nullptr) *result = copied;
  if (copied != kAXErrorSuccess || !value) return platform::CfPtr<AXUIElementRef>();
  auto element =
      platform::CfPtr<AXUIElementRef>::Adopt(static_cast<AXUIElementRef>(value.release()));
  LimitMessagingTime(element.get());
  return element;
}

platform::CfPtr<AXUIElementRef> CopyFrontmostFocusedElement() {
  pid_t pid = 0;
  if (!platform::workspace::FrontmostProcessIdentifier(&pid) || IsOwnProcess(pid)) {
    return platform::CfPtr<AXUIElementRef>();
  }
  auto application = platform::CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateApplication(pid));
  if (!application || !PrepareApplicationElement(application.get())) {
    return platform::CfPtr<AXUIElementRef>();
  }
  // The application element is released as this returns, before the focused element is used.
  return CopyFocusedElement(application.get());
}

}  // namespace core
