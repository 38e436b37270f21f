// Stopping the add-on when the host environment that started it ends (a worker thread that
// finishes, or the process's own environment at exit), so that no later event touches the
// thread-safe function the host finalizes with that environment.
#pragma once

#include <node_api.h>

namespace ostwick {

// Both run on the JavaScript thread of `env`, with the state lock held; the hook takes the lock
// itself before it calls `stop`.

// Registers a hook that calls `stop` when `env` ends.
// Call it after the channel is created in `env`: the host runs cleanup hooks in reverse order of
// registration, so `stop` then still finds the channel alive and releases it itself.
void StopWhenEnvironmentEnds(napi_env env, void (*stop)());

// From stop: the hook no longer stops anything.
void ForgetEnvironmentEnd(napi_env env);

}  // namespace ostwick
