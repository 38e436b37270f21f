// Reading standard input until its end: every way a read can end, and none that loops.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "stdin_watchdog.h"

namespace {

using pelloran::readUntilEndOfInput;

TEST(StdinWatchdog, BytesAreDiscardedUntilEndOfInput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::atomic<bool> closed{false};
  std::thread writer([&] {
    std::string chunk(10000, 'x');
    for (int i = 0; i < 50; ++i) ASSERT_EQ(write(fds[1], chunk.data(), chunk.size()), 10000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    closed = true;
    close(fds[1]);
  });
  readUntilEndOfInput(fds[0]);
  EXPECT_TRUE(closed);  // the bytes alone did not end it
  writer.join();
  close(fds[0]);
}

TEST(StdinWatchdog, EndsAtOnceAtEndOfInputOrOnAReadError) {
  struct Case {
    const char* description;
    int fd;
  };
  int directory = open("/", O_RDONLY | O_DIRECTORY);
  int devNull = open("/dev/null", O_RDONLY);
  int writeOnly = open("/dev/null", O_WRONLY);
  // Last, so that none of the opens above takes its number again.
  int closedFd = dup(STDERR_FILENO);
  close(closedFd);
  const Case cases[] = {
      {"an empty input", devNull},
      {"a closed descriptor (EBADF)", closedFd},
      {"a directory (EISDIR)", directory},
      {"a descriptor open for writing only (EBADF)", writeOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    readUntilEndOfInput(c.fd);  // returning at all is the point
  }
  close(directory);
  close(devNull);
  close(writeOnly);
}

TEST(StdinWatchdog, ANonBlockingInputIsWaitedOnNotTakenForItsEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  std::atomic<bool> closed{false};
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(write(fds[1], "abc", 3), 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    closed = true;
    close(fds[1]);
  });
  readUntilEndOfInput(fds[0]);
  EXPECT_TRUE(closed);
  writer.join();
  close(fds[0]);
}

}  // namespace
