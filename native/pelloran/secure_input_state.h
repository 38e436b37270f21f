// Secure event input as pelloran reports it: whether it is on and which process holds it, and
// the line each change of either gives.
#pragma once

#include <cstdint>

namespace pelloran {

// What the session says now. A pid of 0 means on, holder unknown (or off when `on` is false).
struct SecureInput {
  bool on = false;
  int32_t pid = 0;
};

// The state last reported. Main thread only.
extern SecureInput reportedSecureInput;

// What a fresh reading of the session changes: kBegan when secure input began, kMoved when it
// passed from one process to another while on (both are said with "secureInputOn", naming the new
// holder), kEnded when it ended, kNone when nothing changed. Updates reportedSecureInput. Main
// thread only.
enum class SecureInputChange { kNone, kBegan, kMoved, kEnded };
SecureInputChange secureInputChange(SecureInput now);

}  // namespace pelloran
