#include "core/focus_target.h"

#include <utility>

#include "core/element_subrole.h"
#include "core/focused_element.h"
#include "core/messaging_limits.h"
#include "core/selected_range.h"
#include "core/string_attribute.h"

namespace insertion {
namespace {

// The application element that the system-wide element names as having keyboard focus. The
// system-wide element gets no timeout of its own: set on it, a timeout is the process's global
// one (AXUIElement.h), which belongs to the host.
platform::CfPtr<AXUIElementRef> CopyKeyFocusApplication() {
  auto systemWide = platform::CfPtr<AXUIElementRef>::Adopt(AXUIElementCreateSystemWide());
  if (!systemWide) return {};
  platform::CfPtr<CFTypeRef> value;
  AXError copied =
      AXUIElementCopyAttributeValue(systemWide.get(), CFSTR("AXFocusedApplication"), value.out());
  if (copied != kAXErrorSuccess || !value || CFGetTypeID(value.get()) != AXUIElementGetTypeID()) {
    return {};
  }
  return platform::CfPtr<AXUIElementRef>::Adopt(static_cast<AXUIElementRef>(value.release()));
}

}  // namespace

bool CaptureFocusTarget(FocusTarget* target) {
  platform::CfPtr<AXUIElementRef> application = CopyKeyFocusApplication();
  pid_t pid = 0;
  if (!application || AXUIElementGetPid(application.get(), &pid) != kAXErrorSuccess || pid <= 0 ||
      core::IsOwnProcess(pid)) {
    return false;
  }
  if (!core::PrepareApplicationElement(application.get())) return false;
  platform::CfPtr<AXUIElementRef> element = core::CopyFocusedElement(application.get());
  if (!element) return false;

  FocusTarget captured;
  captured.pid = pid;
  captured.role = core::CopyStringAttribute(element.get(), CFSTR("AXRole"));
  captured.subrole = core::CopyElementSubrole(element.get());
  captured.secure = core::IsSecureTextFieldSubrole(captured.subrole.get());
  captured.hasSelectedRange = core::ReadSelectedRange(element.get(), &captured.selectedRange);
  captured.element = std::move(element);
  *target = std::move(captured);
  return true;
}

}  // namespace insertion
