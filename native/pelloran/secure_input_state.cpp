#include "secure_input_state.h"

namespace pelloran {

SecureInput reportedSecureInput;

SecureInputChange secureInputChange(SecureInput now) {
  if (!now.on) now.pid = 0;
  SecureInput before = reportedSecureInput;
  reportedSecureInput = now;
  if (now.on && !before.on) return SecureInputChange::kBegan;
  if (now.on) return before.pid == now.pid ? SecureInputChange::kNone : SecureInputChange::kMoved;
  return before.on ? SecureInputChange::kEnded : SecureInputChange::kNone;
}

}  // namespace pelloran
