// How a line reaches its descriptor. A SOCK_SEQPACKET socket keeps the boundary of every write,
// so one record read back is exactly one write() of the writer: that is what makes "one line is
// one write" observable here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "emit.h"
#include "event_line.h"
#include "line_writer.h"

namespace {

using pelloran::writeLine;
using pelloran::WriteResult;

// macOS has no SOCK_SEQPACKET for local sockets; its datagram pairs keep every write's boundary
// as well.
#if defined(__linux__)
constexpr int kRecordSocket = SOCK_SEQPACKET;
#else
constexpr int kRecordSocket = SOCK_DGRAM;
#endif

struct Records {
  Records() { EXPECT_EQ(socketpair(AF_UNIX, kRecordSocket, 0, fds), 0); }
  ~Records() {
    close(fds[0]);
    close(fds[1]);
  }
  int writer() const { return fds[1]; }

  // Every record written so far, one per write().
  std::vector<std::string> take() {
    std::vector<std::string> records;
    char buffer[4096];
    for (;;) {
      msghdr message = {};
      iovec part = {buffer, sizeof buffer};
      message.msg_iov = &part;
      message.msg_iovlen = 1;
      ssize_t got = recvmsg(fds[0], &message, MSG_DONTWAIT);
      if (got < 0) break;
      EXPECT_EQ(message.msg_flags & MSG_TRUNC, 0);
      records.emplace_back(buffer, static_cast<std::size_t>(got));
    }
    return records;
  }

  int fds[2] = {-1, -1};
};

// Points standard output at another descriptor for the life of the object.
class StdoutTo {
 public:
  explicit StdoutTo(int fd) : saved_(dup(STDOUT_FILENO)) { dup2(fd, STDOUT_FILENO); }
  ~StdoutTo() {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

class IgnoringSigpipe : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = signal(SIGPIPE, SIG_IGN); }
  void TearDown() override { signal(SIGPIPE, previous_); }

 private:
  void (*previous_)(int) = SIG_DFL;
};

TEST(Emit, EveryLineIsOneWriteOfExactBytes) {
  Records records;
  {
    StdoutTo redirect(records.writer());
    pelloran::emit("ready");
    pelloran::emit("fnDown");
    pelloran::emit("fnUp");
    pelloran::emitError(pelloran::openFailureMessage(-1));
    pelloran::emitError("");
    pelloran::emitError("a \"quoted\" word");
  }
  const std::vector<std::string> expected = {
      "{\"event\":\"ready\"}\n",
      "{\"event\":\"fnDown\"}\n",
      "{\"event\":\"fnUp\"}\n",
      "{\"event\":\"error\",\"message\":\"Failed to open IOHIDManager: -1\"}\n",
      "{\"event\":\"error\",\"message\":\"\"}\n",
      "{\"event\":\"error\",\"message\":\"a \\\"quoted\\\" word\"}\n",
  };
  EXPECT_EQ(records.take(), expected);
}

TEST(Emit, TextThatIsNotUtf8IsDropped) {
  Records records;
  {
    StdoutTo redirect(records.writer());
    pelloran::emit("\xff");
    pelloran::emitError("bad \xC3");
    pelloran::emit("fnUp");  // and the next line still goes out
  }
  EXPECT_EQ(records.take(), std::vector<std::string>{"{\"event\":\"fnUp\"}\n"});
}

TEST_F(IgnoringSigpipe, AReaderThatHasGoneIsReportedNotFatal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  EXPECT_EQ(writeLine(fds[1], "{\"event\":\"fnDown\"}\n"), WriteResult::kReaderGone);
  close(fds[1]);

#if defined(__linux__)  // a connected socket whose peer has gone, as a seqpacket one reports it
  Records socket;
  close(socket.fds[0]);
  socket.fds[0] = -1;
  EXPECT_EQ(writeLine(socket.writer(), "x\n"), WriteResult::kReaderGone);
#endif
}

TEST(LineWriter, AClosedDescriptorFailsWithoutLooping) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  close(fds[1]);
  EXPECT_EQ(writeLine(fds[1], "x\n"), WriteResult::kFailed);
}

TEST(LineWriter, AFullNonBlockingPipeIsWaitedOnThenTakesTheWholeLine) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  std::string filler(4096, 'f');
  std::size_t filled = 0;
  for (;;) {
    ssize_t put = write(fds[1], filler.data(), filler.size());
    if (put <= 0) break;
    filled += static_cast<std::size_t>(put);
  }
  ASSERT_EQ(errno, EAGAIN);

  std::atomic<bool> drainStarted{false};
  std::string drained;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    drainStarted = true;
    char buffer[65536];
    for (;;) {
      ssize_t got = read(fds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      drained.append(buffer, static_cast<std::size_t>(got));
    }
  });
  const std::string line = "{\"event\":\"fnDown\"}\n";
  EXPECT_EQ(writeLine(fds[1], line), WriteResult::kWritten);
  EXPECT_TRUE(drainStarted);  // it waited for room instead of giving up
  close(fds[1]);
  reader.join();
  close(fds[0]);
  ASSERT_EQ(drained.size(), filled + line.size());
  EXPECT_EQ(drained.substr(filled), line);
}

}  // namespace
