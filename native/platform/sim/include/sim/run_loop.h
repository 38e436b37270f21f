// Driving the simulated main run loop from tests.
#pragma once

#include <cstddef>

namespace sim {

// True on the process's initial thread, the one the simulated desktop treats as the main thread.
bool IsMainThread();

// Runs on the main thread only (elsewhere it does nothing and returns 0): delivers all work that
// the main run loop has ready in `mode` (the default mode when null), including work queued while
// it runs, and returns how many pieces ran. It is one pass of a host that runs the loop itself:
// its observers are told Entry, each iteration's stages, then BeforeWaiting, where that host's
// loop would go to sleep, and Exit.
std::size_t PumpMainRunLoop(const char* mode = nullptr);

// The clock that CFAbsoluteTimeGetCurrent reads and run loop timers fire by: virtual, it moves
// only when a test advances it, so that a timer fires at a point the test chooses. Advancing it
// wakes the main run loop when a timer of it has become due; the timer fires when the run loop
// next runs in a mode it is scheduled in. A reset keeps it: time does not go back.
void AdvanceClock(double seconds);

// Told whenever work may have become ready for the main run loop (work queued for a source, or a
// source added to it), so that whoever runs the main run loop can wake and pump it, as the system
// wakes a sleeping main thread. Runs on the thread that queued the work, under no lock of the
// stand-in but its own: it must only wake, never pump. After SetMainRunLoopWakeup returns, the
// previous wakeup is no longer running and is never called again. Null: nobody is told.
using MainRunLoopWakeup = void (*)(void* context);
void SetMainRunLoopWakeup(MainRunLoopWakeup wakeup, void* context);

}  // namespace sim
