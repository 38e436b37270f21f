// The permission to post events of the simulated process: a flag of the world, read at each call.
#pragma once

namespace sim {

// Whether what the process posts reaches the event stream. Takes the world lock.
bool PostEventAccess();

}  // namespace sim
