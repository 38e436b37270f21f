// Waiting for a non-blocking descriptor: it sleeps until the descriptor is ready, and gives up on
// one that cannot be waited on instead of coming back ready again and again.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include "descriptor_wait.h"

namespace {

using pelloran::waitUntilReady;

TEST(DescriptorWait, ADescriptorThatIsNotOpenCannotBeWaitedOn) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  close(fds[1]);
  EXPECT_FALSE(waitUntilReady(fds[0], POLLIN));
  EXPECT_FALSE(waitUntilReady(fds[1], POLLOUT));
}

}  // namespace
