// The event channel: a thread-safe function for the callback given to start, through which
// platform callbacks reach JavaScript as callback(kind, payload), in the order emitted, also
// across a stop and the next start. EmitEvent (core/emit_event.h) queues on it. All three run
// with the state lock held (core/state_lock.h).
#pragma once

#include <napi.h>

namespace ostwick {

// Runs on the JavaScript thread of `env`. Opens the channel around `callback`; when the host cannot
// create it, its error is left pending and the channel stays closed, so every event is dropped.
void OpenEventChannel(Napi::Env env, Napi::Function callback);

// Runs on the JavaScript thread, or in the cleanup of the environment that opened the channel.
// Gives back the channel's one thread count; events already queued are still delivered.
void CloseEventChannel();

}  // namespace ostwick
