#include "core/element_subrole.h"

#include "core/string_attribute.h"

namespace core {

platform::CfPtr<CFStringRef> CopyElementSubrole(AXUIElementRef element) {
  return CopyStringAttribute(element, CFSTR("AXSubrole"));
}

bool IsSecureTextFieldSubrole(CFStringRef subrole) {
  return subrole != nullptr && CFEqual(subrole, CFSTR("AXSecureTextField"));
}

bool IsSecureTextField(AXUIElementRef element) {
  return IsSecureTextFieldSubrole(CopyElementSubrole(element).get());
}

}  // namespace core
