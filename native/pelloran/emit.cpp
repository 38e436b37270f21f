#include "emit.h"

#include <unistd.h>

#include "event_line.h"
#include "line_writer.h"

namespace pelloran {

void emit(std::string_view name) {
  std::string line = eventLine(name);
  if (line.empty()) return;
  if (writeLine(STDOUT_FILENO, line) == WriteResult::kReaderGone) {
    // _exit, as the watchdog does: nothing is buffered, and the watchdog thread may be ending
    // the process at this very moment (a host that goes closes both pipes).
    _exit(0);
  }
}

void emitError(std::string_view message) {
  std::string line = errorLine(message);
  if (line.empty()) return;
  writeLine(STDOUT_FILENO, line);
}

}  // namespace pelloran
