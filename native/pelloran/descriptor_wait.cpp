#include "descriptor_wait.h"

#include <poll.h>

#include <cerrno>

namespace pelloran {

bool waitUntilReady(int fd, short events) {
  pollfd entry = {fd, events, 0};
  for (;;) {
    int ready = poll(&entry, 1, -1);
    // POLLNVAL comes back at once, every time: for a descriptor that is not open, and on macOS for
    // a device that poll does not support. Waiting on it again would spin.
    if (ready > 0) return (entry.revents & POLLNVAL) == 0;
    if (ready < 0 && errno == EINTR) continue;
    return false;
  }
}

}  // namespace pelloran
