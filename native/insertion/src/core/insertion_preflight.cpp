#include "core/insertion_preflight.h"

#include "platform/secure_event_input.h"

namespace insertion {

Reason CheckDestination(const Options& options, FocusTarget* focus) {
  if (!AXIsProcessTrusted()) return Reason::kNotPermitted;
  FocusTarget now;
  if (!CaptureFocusTarget(&now)) return Reason::kNoFocusedElement;
  if (options.target) {
    // Two references to one element are equal (CFEqual), references to others are not.
    const Target& target = *options.target;
    if (now.pid != target.pid || !target.element ||
        !CFEqual(now.element.get(), target.element.get())) {
      return Reason::kTargetMoved;
    }
  }
  if (!options.allowSecure) {
    if (now.secure) return Reason::kSecureField;
    if (IsSecureEventInputEnabled()) return Reason::kSecureInput;
  }
  *focus = std::move(now);
  return Reason::kNone;
}

}  // namespace insertion
