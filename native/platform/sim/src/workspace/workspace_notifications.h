// Posting NSWorkspaceDidActivateApplicationNotification in the simulated desktop.
#pragma once

#include <sys/types.h>

namespace sim {

// Queues the notification on the main operation queue for every activation handler registered
// now; a handler removed before the queue runs is not called. pid 0: the notification names no
// application. Caller must not hold the world lock.
void QueueActivation(pid_t pid);

}  // namespace sim
