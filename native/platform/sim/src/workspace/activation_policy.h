// Whether the simulated system lets an application come to the front when this process asks:
// from macOS 14 activation is cooperative.
#pragma once

#include <sys/types.h>

#include "world/world.h"

namespace sim {

// Whether the system is one with cooperative activation (macOS 14 and later), where "ignoring
// other apps" has no effect. Caller holds the world lock.
bool CooperativeActivation(const World& world);

// `from` lets `to` make itself active (yieldActivationToApplication:). It changes nothing in
// front, and counts only while `from` is the active application. Caller holds the world lock.
void YieldActivation(World& world, pid_t from, pid_t to);

// Whether a request of this process to activate `pid` is allowed. Caller holds the world lock.
bool ActivationAllowed(const World& world, pid_t pid);

}  // namespace sim
