// The watchdog that ends pelloran when its standard input reaches end of input, which is how it
// follows the life of its host.
#pragma once

namespace pelloran {

// Reads `fd` and discards the bytes until end of input. A read that fails for any reason but an
// interrupted call counts as end of input, so an error never turns into a loop; a descriptor in
// non-blocking mode is waited on, not spun on.
void readUntilEndOfInput(int fd);

// Runs on the watchdog thread: reads standard input to its end, then ends the process with
// status 0.
[[noreturn]] void stdinWatchdog();

// Starts stdinWatchdog on a detached thread of its own, neither waited for nor kept. False when
// no thread can be started.
bool startStdinWatchdog();

}  // namespace pelloran
