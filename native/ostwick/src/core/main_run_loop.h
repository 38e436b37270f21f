// Turning the main run loop from the add-on, for a host that does not run it: the accessibility
// observer's source, the main operation queue (activation notifications) and AppKit's refresh of
// the workspace's frontmost application all wait for the main run loop to turn.
#pragma once

#include <cstddef>

namespace ostwick {

// True on the process's main thread, the only one on which the main run loop can be run.
bool OnMainThread();

// True when the add-on may turn the main run loop: on the main thread of a host that does not
// run it itself. A host that does (an Electron main process) must never see it turned from
// inside its own turn.
bool MayTurnMainRunLoop();

// Runs what the main run loop has ready in the default mode without waiting, source by source
// while sources are handled, up to a bound so that the host's event loop is never starved.
// Each pass runs inside an autorelease pool of its own. The whole turn is one pass of the main
// run loop: the read of the followed element's text that its changes asked for is made once, at
// its end (core/pending_value_read.h). Returns how many sources ran. Only where
// MayTurnMainRunLoop() holds, and without the state lock: the sources call back into the add-on,
// which takes it.
std::size_t TurnMainRunLoop();

// Main thread: true while TurnMainRunLoop runs, whose own runs do not each end a pass.
bool TurningMainRunLoop();

// One non-waiting pass of the main run loop in the default mode where the add-on may turn it,
// nothing elsewhere: what an answer read from AppKit's state needs first. In a pool of its own.
// Events that the pass queues reach JavaScript later, as always. Without the state lock.
void LetMainRunLoopCatchUp();

}  // namespace ostwick
