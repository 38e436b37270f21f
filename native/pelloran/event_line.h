// The exact bytes of pelloran's event lines: one JSON object and a line feed each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelloran {

// {"event":"NAME"} and a line feed. The name goes in as it is: callers pass only "ready",
// "fnDown", "fnUp" and "secureInputOff". Empty when the name is not valid UTF-8, since no line may
// be lossy.
std::string eventLine(std::string_view name);

// {"event":"error","message":"MESSAGE"} and a line feed, the message escaped as a JSON string
// (quote, backslash and every control character), so the line stays valid JSON whatever the
// message holds. Empty when the message is not valid UTF-8.
std::string errorLine(std::string_view message);

// {"event":"secureInputOn","pid":PID} and a line feed, the pid in decimal; without the pid
// member when pid is not positive (the holder is not known).
std::string secureInputOnLine(int32_t pid);

// The message of a failed open: "Failed to open IOHIDManager: " and the result in signed
// decimal.
std::string openFailureMessage(int32_t openResult);

}  // namespace pelloran
