// The one lock of an add-on's process-wide state; each add-on links its own copy. In ostwick: the
// event channel, the observer and its statics, the activation handler and whether it is started.
//
// Threads: the main thread, in the platform's callbacks (the observer's, on the main run loop; the
// activation handler, on the main operation queue) and in the functions JavaScript calls there;
// and the thread of another environment (a worker) that calls start, stop or the focused element
// queries, or whose cleanup stops the add-on when it ends.
//
// The rule: every entry point that reads or writes that state holds the lock for its whole body,
// and nothing takes it twice. Under it, code makes platform calls and queues events, which never
// waits on JavaScript; it never calls JavaScript and never waits for another thread that may
// want the lock.
#pragma once

#include <mutex>

namespace core {

std::unique_lock<std::mutex> LockState();

}  // namespace core
