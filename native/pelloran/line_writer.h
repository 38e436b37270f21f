// Writing one line to a descriptor: one write() call, no buffer in between.
#pragma once

#include <string_view>

namespace pelloran {

enum class WriteResult {
  kWritten,
  kReaderGone,  // the reading end is closed (EPIPE); SIGPIPE must be ignored to get here
  kFailed,      // any other failure; the line is lost
};

// Writes all of `line` with a single write() where the descriptor takes it whole, as a pipe does
// for a line this short. An interrupted call is repeated; a descriptor in non-blocking mode is
// waited on until it takes the line, never spun on.
WriteResult writeLine(int fd, std::string_view line);

}  // namespace pelloran
