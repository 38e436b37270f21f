// Posting on the simulated distributed notification center (sim/notification_center.h).
#pragma once

#include <string>

namespace sim {

// Queues the notification on the main queue for every observer registered for the name (or for
// every name) now; one removed before the queue runs is not called, and a reset drops what is
// queued. Caller must not hold the world lock.
void PostDistributedNotification(std::u16string name);

// The name macOS posts when the list of trusted accessibility clients changes.
constexpr char16_t kAccessibilityApiNotification[] = u"com.apple.accessibility.api";

}  // namespace sim
