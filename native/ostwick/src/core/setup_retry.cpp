#include "core/setup_retry.h"

#include <mutex>
#include <utility>

#include "core/state_lock.h"
#include "platform/core_foundation.h"

namespace ostwick {
namespace {

// Guarded by the state lock. A raw reference, released in CancelRetry: a static holder would
// release into a platform that may be gone at exit.
CFRunLoopTimerRef g_timer = nullptr;
RetryStep g_step = nullptr;
int g_attemptsLeft = 0;

// Runs on the main thread, from the main run loop. A firing that the run loop had already begun
// when another thread cancelled the tries finds another timer, or none, and does nothing.
void OnTimer(CFRunLoopTimerRef timer, void* /*info*/) {
  std::unique_lock<std::mutex> lock = core::LockState();
  if (timer == nullptr || timer != g_timer) return;
  const bool done = g_step();
  // The step may have cancelled the tries or scheduled new ones itself.
  if (timer != g_timer) return;
  if (done || --g_attemptsLeft <= 0) CancelRetry();
}

}  // namespace

void ScheduleRetry(RetryStep step) {
  if (g_timer != nullptr || step == nullptr) return;
  // A repeating timer: one firing a try. The run loop holds it while it is scheduled; the
  // reference kept here is for the invalidation.
  CFRunLoopTimerRef timer =
      CFRunLoopTimerCreate(kCFAllocatorDefault, CFAbsoluteTimeGetCurrent() + kRetryIntervalSeconds,
                           kRetryIntervalSeconds, 0, 0, OnTimer, nullptr);
  if (timer == nullptr) return;
  // The common modes, so that the tries also run while the host tracks a menu or a drag.
  CFRunLoopAddTimer(CFRunLoopGetMain(), timer, kCFRunLoopCommonModes);
  g_timer = timer;
  g_step = step;
  g_attemptsLeft = kRetryAttempts;
}

void CancelRetry() {
  if (g_timer == nullptr) return;
  CFRunLoopTimerRef timer = std::exchange(g_timer, nullptr);
  CFRunLoopTimerInvalidate(timer);
  CFRelease(timer);
  g_step = nullptr;
  g_attemptsLeft = 0;
}

}  // namespace ostwick
