// The timer that turns the main run loop while the add-on is started, in a host that does not
// run it (a plain Node.js process, or Electron before its application runs): events then reach
// JavaScript without the host doing anything.
#pragma once

#include <napi.h>

namespace ostwick {

// Runs on the JavaScript thread of `env`, after start has set the add-on up, without the state
// lock: the timer comes from the host's own setInterval, which is JavaScript. Makes a timer only
// where the add-on may turn the main run loop (core/main_run_loop.h), so never on a worker and
// never in a host that runs the main run loop itself.
// False, with the error pending and no timer left, when the host's setInterval threw or its
// timer could not be kept: the caller then undoes the start. With an error already pending it
// makes no timer and gives true.
bool StartMainRunLoopPump(Napi::Env env);

// Runs on the JavaScript thread of any environment, after stop, without the state lock. The
// timer goes at once when `env` made it, otherwise at its next tick. Throws nothing: a timer
// that the host cannot clear is forgotten, and its later ticks do nothing.
void StopMainRunLoopPump(Napi::Env env);

}  // namespace ostwick
