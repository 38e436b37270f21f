#include "world/event_handling.h"

#include "world/delayed_events.h"
#include "world/paste_delivery.h"
#include "world/world.h"

namespace sim {

void HandlePostedKey(const KeyPress& key) {
  // Key ups never act; they need not wait for the world.
  if (!key.keyDown) return;
  KeyTarget target;
  unsigned delayMs = 0;
  {
    auto lock = LockWorld();
    World& world = TheWorld();
    const ApplicationRecord* application = FindApplication(world, KeyFocusPid(world));
    if (application == nullptr) return;
    target = {application->application.pid, application->launch};
    delayMs = application->application.eventDelayMs;
  }
  // The window server routes an event to the application with keyboard focus as it is posted;
  // the application takes it from its queue when it gets to it.
  if (delayMs == 0) {
    HandleKey(target, key);
  } else {
    QueueDelayedEvent(target, delayMs, key);
  }
}

void HandleKey(const KeyTarget& target, const KeyPress& key) {
  if (!DeliverPaste(target, key)) DeliverToFocusedElement(target, key);
}

}  // namespace sim
