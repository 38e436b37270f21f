// Autorelease pools of the simulated desktop, for the parts of the stand-in that model what
// AppKit and Foundation autorelease while the main run loop serves them.
#pragma once

#include <string>

namespace sim {

// A new object of the named class ("NSNotification ...") that the framework autoreleases at
// once: it goes with the innermost pool of the calling thread, and without one it leaks, as the
// Objective-C runtime's hidden top-level pool keeps it until the thread ends. Caller holds
// neither the world lock nor the object registry.
void AutoreleaseNew(std::string description);

// Releases what leaked without a pool, so that one scene's leak does not show in the next.
void ReleaseLeakedAutoreleased();

}  // namespace sim
