// Which processes an add-on messages through the accessibility interface, and for how long it
// waits for an answer. Every call runs on the host's main thread, so a call that waits stalls the
// host: each element an add-on messages gets a short timeout of its own.
#pragma once

#include <sys/types.h>

#include "platform/accessibility.h"

namespace core {

// How long one accessibility call may wait for an application. A responsive application answers
// in milliseconds and a busy one within a few tenths of a second; a hung one never does, and the
// system's default timeout of several seconds would freeze the host at every switch and query.
// A quarter of a second is a hitch, not a freeze, and each call of the add-on waits at most once.
constexpr float kMessagingTimeoutSeconds = 0.25f;

// Sets the timeout on this element. The platform keeps a timeout per object, not for the objects
// equal to it, so every element the add-on obtains gets it anew.
void LimitMessagingTime(AXUIElementRef element);

// Readies an application element the add-on created, before anything else is asked of it: the
// timeout, then "AXManualAccessibility", which Chromium and Electron applications need before
// they expose their tree to other processes. Other applications do not know the attribute, so
// whether it took is not examined; false only when the application did not answer at all
// (kAXErrorCannotComplete), and asking it more in the same call would only wait again.
bool PrepareApplicationElement(AXUIElementRef application);

// Whether pid is this very process. A process answers accessibility messages on its main run
// loop, which a call from the main thread keeps busy, so the call could only time out: the host
// itself is never messaged, and has no focused element for the add-on.
bool IsOwnProcess(pid_t pid);

}  // namespace core
