// IOKitLib's services and interest notifications in the simulated desktop. The one service is
// the root of the service plane (the IOPlatformExpertDevice), on which the kernel sends
// console-security interest its kIOMessageConsoleSecurityChange.
#pragma once

namespace sim {

// Queues kIOMessageConsoleSecurityChange for every console-security interest notification, each
// through the run loop source of its notification port, behind the work queued before it.
void PostConsoleSecurityChange();

}  // namespace sim
