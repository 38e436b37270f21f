#include "secure_input_state.h"

namespace pelloran {

SecureInput reportedSecureInput;

SecureInputChange secureInputChange(SecureInput now) {
  if (!now.on) now.pid = 0;
  SecureInput before = reportedSecureInput;
  reportedSecureInput = now;
  if (now.on)
    return before.on && before.pid == now.pid ? SecureInputChange::kNone
                                              : SecureInputChange::kBegan;
  return before.on ? SecureInputChange::kEnded : SecureInputChange::kNone;
}

}  // namespace pelloran
