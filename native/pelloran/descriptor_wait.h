// Waiting for a descriptor in non-blocking mode, so that reading and writing it sleep instead of
// spinning on EAGAIN.
#pragma once

namespace pelloran {

// Sleeps until `fd` is ready for `events` (POLLIN or POLLOUT), across interrupted calls. False
// when it cannot be waited on.
bool waitUntilReady(int fd, short events);

}  // namespace pelloran
