// Keyboard events that busy applications have yet to handle: a queue that the stand-in's delivery
// thread drains, each event as it falls due.
#pragma once

#include "sim/text_field.h"
#include "world/typing_delivery.h"

namespace sim {

// The target handles the key delayMs after now (real time), after every event queued for it
// before: an application's delay stays the same, so its events fall due in the order posted.
// Caller holds neither the world lock nor the object registry.
void QueueDelayedEvent(const KeyTarget& target, unsigned delayMs, const KeyPress& key);

// Drops every queued event and, while one is being handled, waits until it has been: afterwards
// no event queued before runs. Caller holds no lock of the stand-in, since the event being
// handled takes them.
void DropDelayedEvents();

}  // namespace sim
