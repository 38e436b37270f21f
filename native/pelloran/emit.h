// The two ways pelloran writes to its standard output. Both run on the main thread only, so
// lines never interleave.
#pragma once

#include <string_view>

namespace pelloran {

// Writes a plain event line. When the reader of standard output has gone, nobody is left to
// tell anything: the process ends at once, quietly, with status 0.
void emit(std::string_view name);

// Writes an error event line. A reader that has gone changes nothing here: the caller ends the
// process with its own status right after.
void emitError(std::string_view message);

}  // namespace pelloran
