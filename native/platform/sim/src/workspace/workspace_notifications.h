// Posting NSWorkspaceDidActivateApplicationNotification in the simulated desktop, and AppKit's
// refresh of what the workspace reports.
#pragma once

#include <sys/types.h>

namespace sim {

// Queues AppKit's refresh of the workspace's frontmost application on the main operation queue:
// the workspace reports a switch only once the main run loop has turned, before the switch's
// notification is handled. Caller must not hold the world lock.
void QueueWorkspaceRefresh();

// Queues the notification on the main operation queue for every activation handler registered
// now; a handler removed before the queue runs is not called. pid 0: the notification names no
// application. Caller must not hold the world lock.
void QueueActivation(pid_t pid);

}  // namespace sim
