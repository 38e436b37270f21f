// Posted keyboard events reaching the application with keyboard focus when they were posted: an
// application handles each at once, on the posting thread, or, when it is busy, on the stand-in's
// delivery thread after its delay (delayed_events.cpp).
#pragma once

#include "sim/text_field.h"
#include "world/typing_delivery.h"

namespace sim {

// Routes a posted key to the application with keyboard focus now. Caller holds neither the
// world lock nor the object registry.
void HandlePostedKey(const KeyPress& key);

// The target handles the key now: Command-V pastes, any other key edits its focused field.
// Caller holds neither lock.
void HandleKey(const KeyTarget& target, const KeyPress& key);

}  // namespace sim
