#include "core/messaging_limits.h"

#include <unistd.h>

namespace core {

void LimitMessagingTime(AXUIElementRef element) {
  // Fails only for an argument it rejects; the element then keeps the global timeout.
  AXUIElementSetMessagingTimeout(element, kMessagingTimeoutSeconds);
}

bool PrepareApplicationElement(AXUIElementRef application) {
  LimitMessagingTime(application);
  AXError result =
      AXUIElementSetAttributeValue(application, CFSTR("AXManualAccessibility"), kCFBooleanTrue);
  return result != kAXErrorCannotComplete;
}

bool IsOwnProcess(pid_t pid) { return pid == getpid(); }

}  // namespace core
