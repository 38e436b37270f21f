// pelloran's command line: nothing, or "--key NAME" naming the key to watch.
#pragma once

#include <string>

#include "trigger_key.h"

namespace pelloran {

// Reads the arguments after the program's name. No argument means Fn. False for anything else
// than one "--key" with a known name, with the message that says what was wrong in `error`.
bool parseCommandLine(int argc, const char* const* argv, TriggerKey* key, std::string* error);

}  // namespace pelloran
