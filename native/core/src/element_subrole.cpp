#include "core/element_subrole.h"

namespace core {

platform::CfPtr<CFStringRef> CopyElementSubrole(AXUIElementRef element) {
  if (element == nullptr) return {};
  platform::CfPtr<CFTypeRef> value;
  AXError result = AXUIElementCopyAttributeValue(element, CFSTR("AXSubrole"), value.out());
  if (result != kAXErrorSuccess || !value || CFGetTypeID(value.get()) != CFStringGetTypeID()) {
    return {};
  }
  return platform::CfPtr<CFStringRef>::Adopt(static_cast<CFStringRef>(value.release()));
}

bool IsSecureTextField(AXUIElementRef element) {
  platform::CfPtr<CFStringRef> subrole = CopyElementSubrole(element);
  return subrole && CFEqual(subrole.get(), CFSTR("AXSecureTextField"));
}

}  // namespace core
