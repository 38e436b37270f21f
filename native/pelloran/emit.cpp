#include "emit.h"

#include <unistd.h>

#include "event_line.h"
#include "line_writer.h"

namespace pelloran {

void emit(std::string_view name) {
  std::string line = eventLine(name);
  if (line.empty()) return;
  if (writeLine(STDOUT_FILENO, line) == WriteResult::kReaderGone) {
    // _exit, not exit: the watchdog thread may be calling exit at this very moment (the host's
    // end closes both pipes), and there is nothing to flush or clean up.
    _exit(0);
  }
}

void emitError(std::string_view message) {
  std::string line = errorLine(message);
  if (line.empty()) return;
  writeLine(STDOUT_FILENO, line);
}

}  // namespace pelloran
