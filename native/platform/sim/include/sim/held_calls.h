// Holding one call on its way, for code outside the stand-in that is called on a thread of its
// own: the add-on's test build around its Node-API calls, made on a worker's thread. A test holds
// the call, ends the worker's environment while the call waits, and lets it go on into an
// environment that is terminating.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// The next call of `operation` to reach WaitIfHeld waits there until ReleaseHeldCall or a reset.
// One hold at a time: a new one replaces one not yet reached. False for an operation that cannot
// be held: "napi_create_threadsafe_function", "napi_set_named_property", "napi_typeof",
// "napi_get_value_string_utf16".
bool HoldNextCall(const std::string& operation);

// True while a call waits at the hold.
bool CallHeld();

// Lets the waiting call go on, or drops a hold that no call has reached yet.
void ReleaseHeldCall();

// For that code, before it makes the call. Returns at once unless the call is held.
void WaitIfHeld(std::string_view operation);

}  // namespace sim
