#include "line_writer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "descriptor_wait.h"

namespace pelloran {

WriteResult writeLine(int fd, std::string_view line) {
  std::size_t written = 0;
  while (written < line.size()) {
    ssize_t put = write(fd, line.data() + written, line.size() - written);
    if (put > 0) {
      // Only a descriptor that takes part of a line (a full disk, a slow terminal) gets the
      // rest in a second call.
      written += static_cast<std::size_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EPIPE) return WriteResult::kReaderGone;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitUntilReady(fd, POLLOUT))
      continue;
    return WriteResult::kFailed;
  }
  return WriteResult::kWritten;
}

}  // namespace pelloran
