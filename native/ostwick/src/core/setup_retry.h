// Trying a setup of the observer again on its own, on the main run loop, when it could not be
// completed: an application that is still launching answers nothing for a moment, and without
// another try it would stay unfollowed until the user switched applications.
#pragma once

namespace ostwick {

// A step that tries the unfinished setup again, called with the state lock held on the main
// thread; true when nothing is left to try.
using RetryStep = bool (*)();

// How many more tries a setup gets, and how far apart: a few over about a second.
constexpr int kRetryAttempts = 4;
constexpr double kRetryIntervalSeconds = 0.25;

// With the state lock held, on any thread. Unless tries are already scheduled, schedules
// kRetryAttempts calls of `step` on the main run loop, in its common modes, one every
// kRetryIntervalSeconds; they end early once `step` returns true.
void ScheduleRetry(RetryStep step);

// With the state lock held, on any thread: no scheduled try runs after this returns. Safe when
// none is scheduled.
void CancelRetry();

}  // namespace ostwick
