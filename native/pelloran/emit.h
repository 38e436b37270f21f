// The two ways pelloran writes to its standard output. Both run on the main thread only, so
// lines never interleave.
#pragma once

#include <cstdint>
#include <string_view>

namespace pelloran {

// Writes a plain event line. When the reader of standard output has gone, nobody is left to
// tell anything: the process ends at once, quietly, with status 0.
void emit(std::string_view name);

// Writes the line that says secure event input began (emit's rules apply).
void emitSecureInputOn(int32_t pid);

// Writes an error event line. A reader that has gone changes nothing here: the caller ends the
// process with its own status right after.
void emitError(std::string_view message);

}  // namespace pelloran
