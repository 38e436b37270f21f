// Driving the simulated main run loop from tests.
#pragma once

#include <cstddef>

namespace sim {

// True on the process's initial thread, the one the simulated desktop treats as the main thread.
bool IsMainThread();

// Runs on the main thread only (elsewhere it does nothing and returns 0): delivers all work that
// the main run loop has ready in `mode` (the default mode when null), including work queued while
// it runs, and returns how many pieces ran.
std::size_t PumpMainRunLoop(const char* mode = nullptr);

}  // namespace sim
