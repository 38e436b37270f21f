// Run loop sources of the simulated desktop, for the parts of the stand-in that deliver work
// through a run loop (HID values, observer notifications, the main operation queue).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sim/core_foundation.h"

namespace sim {

// A new source with one reference owned by the caller. Queued work of a source is dropped when
// the source goes away.
CFRunLoopSourceRef NewRunLoopSource(std::string description);

// Queues work for a source. It runs on the thread of a run loop that has the source scheduled in
// the mode it runs in; work of all sources runs in the order queued.
void PerformOnSource(CFRunLoopSourceRef source, std::function<void()> work);

// The modes in which the main run loop has the source scheduled, in the order added.
std::vector<std::string> MainRunLoopModes(CFRunLoopSourceRef source);

// Queues work on the main operation queue, which the main run loop serves in every common mode.
void PerformOnMainQueue(std::function<void()> work);

}  // namespace sim
