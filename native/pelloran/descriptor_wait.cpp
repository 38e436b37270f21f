#include "descriptor_wait.h"

#include <poll.h>

#include <cerrno>

namespace pelloran {

bool waitUntilReady(int fd, short events) {
  pollfd entry = {fd, events, 0};
  for (;;) {
    int ready = poll(&entry, 1, -1);
    if (ready > 0) return true;
    if (ready < 0 && errno == EINTR) continue;
    return false;
  }
}

}  // namespace pelloran
