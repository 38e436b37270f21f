#include "stdin_watchdog.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>

#include "descriptor_wait.h"

namespace pelloran {
namespace {

void* runWatchdog(void*) { stdinWatchdog(); }

}  // namespace

void readUntilEndOfInput(int fd) {
  char discarded[4096];
  for (;;) {
    ssize_t got = read(fd, discarded, sizeof discarded);
    if (got > 0) continue;
    if (got == 0) return;
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitUntilReady(fd, POLLIN)) continue;
    return;
  }
}

void stdinWatchdog() {
  readUntilEndOfInput(STDIN_FILENO);
  // _exit, not exit: the main thread is running at this moment (setting up, or in the HID
  // manager's callback), and exit would run the process's static destructors and exit handlers
  // under its feet. Every line went out with its own write(), so there is nothing to flush.
  _exit(0);
}

bool startStdinWatchdog() {
  // pthread rather than std::thread: a thread that cannot start must not throw, since the end of
  // an uncaught exception is a message on standard error.
  pthread_t thread;
  if (pthread_create(&thread, nullptr, runWatchdog, nullptr) != 0) return false;
  pthread_detach(thread);
  return true;
}

}  // namespace pelloran
