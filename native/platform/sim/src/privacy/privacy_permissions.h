// The privacy permissions of the simulated process (sim/permissions.h), for the platform
// operations that check and request them.
#pragma once

#include "sim/permissions.h"

namespace sim {

// What TCC holds now. Takes the world lock.
PermissionState StateOf(Permission permission);

// A request that waits for the user's answer: while the state is unknown the user is prompted
// and answers at once; the state after the request. Caller must not hold the world lock.
PermissionState RequestAndWait(Permission permission);

// A request whose prompt is asynchronous: while the state is unknown the user is prompted and the
// answer lands on the main queue, after the caller returned. Caller must not hold the world lock.
void RequestWithoutWaiting(Permission permission);

// Every permission granted, nothing prompted or opened. Takes the world lock.
void ResetPermissions();

}  // namespace sim
