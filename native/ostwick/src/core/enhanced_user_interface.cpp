#include "core/enhanced_user_interface.h"

namespace ostwick {

bool TurnOnEnhancedUserInterface(AXUIElementRef application) {
  return AXUIElementSetAttributeValue(application, CFSTR("AXEnhancedUserInterface"),
                                      kCFBooleanTrue) == kAXErrorSuccess;
}

void TurnOffEnhancedUserInterface(AXUIElementRef application) {
  AXUIElementSetAttributeValue(application, CFSTR("AXEnhancedUserInterface"), kCFBooleanFalse);
}

}  // namespace ostwick
