#include "emit.h"

#include <unistd.h>

#include "event_line.h"
#include "line_writer.h"

namespace pelloran {

namespace {

void emitLine(const std::string& line) {
  if (line.empty()) return;
  if (writeLine(STDOUT_FILENO, line) == WriteResult::kReaderGone) {
    // _exit, as the watchdog does: nothing is buffered, and the watchdog thread may be ending
    // the process at this very moment (a host that goes closes both pipes).
    _exit(0);
  }
}

}  // namespace

void emit(std::string_view name) { emitLine(eventLine(name)); }

void emitSecureInputOn(int32_t pid) { emitLine(secureInputOnLine(pid)); }

void emitError(std::string_view message) {
  std::string line = errorLine(message);
  if (line.empty()) return;
  writeLine(STDOUT_FILENO, line);
}

}  // namespace pelloran
