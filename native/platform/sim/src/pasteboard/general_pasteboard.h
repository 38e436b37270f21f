// The one general pasteboard of the simulated desktop, which the platform operations and the
// control functions share.
#pragma once

#include <cstdint>

#include "platform/pasteboard.h"

namespace sim {

// Clears the pasteboard and puts these contents on it, in one step under its lock, and lets the
// clipboard manager look at the change. Returns the new change count.
std::int64_t ReplacePasteboardContents(const platform::pasteboard::Contents& contents);

// Empties the pasteboard and the manager's history, and starts the change count again.
void ResetPasteboard();

}  // namespace sim
