// The delivery thread runs while events wait and ends when none is left, so that a process that
// makes no busy application never has it. It is started with pthread_create, which reports a
// failure instead of throwing: then the events wait for the next post to start it again.
#include "world/delayed_events.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

#include "sim/keyboard_events.h"
#include "world/event_handling.h"

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;

struct QueuedEvent {
  KeyTarget target;
  CGKeyCode keyCode;
  bool keyDown;
  CGEventFlags flags;
  std::u16string units;  // the view of the posted key, kept
};

struct Queue {
  std::mutex mutex;
  std::condition_variable changed;
  // By the time each falls due; events due at the same time stay in the order queued.
  std::multimap<Clock::time_point, QueuedEvent> pending;
  bool running = false;   // the delivery thread runs
  bool handling = false;  // it handles an event, outside the mutex
};

// Never destroyed: the delivery thread may still run during exit.
Queue& TheQueue() {
  static Queue* queue = new Queue();
  return *queue;
}

void* Drain(void*) {
  Queue& queue = TheQueue();
  std::unique_lock<std::mutex> lock(queue.mutex);
  while (!queue.pending.empty()) {
    auto first = queue.pending.begin();
    // A copy: the wait must not read the time of an event that a drop meanwhile took away.
    const Clock::time_point due = first->first;
    if (Clock::now() < due) {
      // A later post may queue an earlier event (an application with a shorter delay), and a
      // drop may empty the queue: either wakes the wait.
      queue.changed.wait_until(lock, due);
      continue;
    }
    QueuedEvent event = std::move(first->second);
    queue.pending.erase(first);
    queue.handling = true;
    lock.unlock();
    HandleKey(event.target, {event.keyCode, event.keyDown, event.flags, event.units});
    lock.lock();
    queue.handling = false;
    queue.changed.notify_all();
  }
  queue.running = false;
  return nullptr;
}

}  // namespace

std::size_t PendingKeyboardEventCount() {
  Queue& queue = TheQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  return queue.pending.size() + (queue.handling ? 1 : 0);
}

void QueueDelayedEvent(const KeyTarget& target, unsigned delayMs, const KeyPress& key) {
  Queue& queue = TheQueue();
  std::lock_guard<std::mutex> lock(queue.mutex);
  queue.pending.emplace(
      Clock::now() + std::chrono::milliseconds(delayMs),
      QueuedEvent{target, key.keyCode, key.keyDown, key.flags, std::u16string(key.units)});
  queue.changed.notify_all();
  if (queue.running) return;
  pthread_t thread;
  if (pthread_create(&thread, nullptr, Drain, nullptr) != 0) return;
  pthread_detach(thread);
  queue.running = true;
}

void DropDelayedEvents() {
  Queue& queue = TheQueue();
  std::unique_lock<std::mutex> lock(queue.mutex);
  queue.pending.clear();
  queue.changed.notify_all();
  queue.changed.wait(lock, [&queue] { return !queue.handling; });
}

}  // namespace sim
