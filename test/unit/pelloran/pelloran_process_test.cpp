// The built pelloran as a process, for what the node suites cannot observe: its standard output
// is a SOCK_SEQPACKET socket here, which keeps the boundary of every write(), so each record read
// back is exactly one write of the program. Also the kinds of standard input node cannot hand a
// child: a non-blocking one and none at all.
// macOS has no SOCK_SEQPACKET for local sockets, so these run on Linux.
#if defined(__linux__)

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// pelloran is built into the same folder as this test.
std::string pelloranPath() {
  char self[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "pelloran";
  std::string path(self, static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1) + "pelloran";
}

enum class Stdin { kPipe, kNonBlockingPipe, kClosed };

struct Child {
  pid_t pid = -1;
  int input = -1;    // our end of its standard input
  int output = -1;   // our end of its standard output, a SOCK_SEQPACKET socket
  int errors = -1;   // our end of its standard error
  int channel = -1;  // our end of the stand-in's channel, its descriptor 3

  ~Child() {
    for (int fd : {input, output, errors, channel}) {
      if (fd >= 0) close(fd);
    }
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  void closeInput() {
    close(input);
    input = -1;
  }

  void send(const std::string& text) const {
    ASSERT_EQ(write(channel, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // The stand-in's report, which comes once every value sent before it has been handled.
  std::string report() const {
    send("report\n");
    std::string text;
    char buffer[4096];
    while (text.size() < 4 || text.compare(text.size() - 4, 4, "end\n") != 0) {
      ssize_t got = read(channel, buffer, sizeof buffer);
      if (got <= 0) break;
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
  }

  // One record per write() of the child, until it closes its standard output.
  std::vector<std::string> records() const {
    std::vector<std::string> all;
    char buffer[4096];
    for (;;) {
      ssize_t got = recv(output, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      all.emplace_back(buffer, static_cast<std::size_t>(got));
    }
    return all;
  }

  std::string record() const {
    char buffer[4096];
    ssize_t got = recv(output, buffer, sizeof buffer, 0);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
  }

  std::string errorOutput() const {
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(errors, buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
  }

  bool running() const { return waitpid(pid, nullptr, WNOHANG) == 0; }

  // The exit status, or -1 if it ended otherwise or not within a generous while.
  int exitStatus() {
    for (int i = 0; i < 1000; ++i) {
      int status;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
};

void start(Child* child, Stdin stdinKind, const std::string& header) {
  int input[2];
  int output[2];
  int errors[2];
  int channel[2];
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, output), 0);
  ASSERT_EQ(pipe2(errors, O_CLOEXEC), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel), 0);
  if (stdinKind == Stdin::kNonBlockingPipe) {
    fcntl(input[0], F_SETFL, fcntl(input[0], F_GETFL) | O_NONBLOCK);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinKind == Stdin::kClosed) {
    posix_spawn_file_actions_addclose(&actions, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  }
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
  posix_spawn_file_actions_adddup2(&actions, channel[1], 3);
  std::string path = pelloranPath();
  char* argv[] = {path.data(), nullptr};
  int spawned = posix_spawn(&child->pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  for (int fd : {input[0], output[1], errors[1], channel[1]}) close(fd);
  child->input = input[1];
  child->output = output[0];
  child->errors = errors[0];
  child->channel = channel[0];
  ASSERT_EQ(spawned, 0) << path;
  if (stdinKind == Stdin::kClosed) {
    // With no standard input the child may end before it reads its settings; the channel's write
    // then fails with EPIPE, which is what the test is about, not a fault.
    (void)!write(child->channel, header.data(), header.size());
    return;
  }
  child->send(header);
}

const std::string kReady = "{\"event\":\"ready\"}\n";
const std::string kDown = "{\"event\":\"fnDown\"}\n";
const std::string kUp = "{\"event\":\"fnUp\"}\n";

class PelloranProcess : public ::testing::Test {
 protected:
  void SetUp() override { signal(SIGPIPE, SIG_IGN); }
};

TEST_F(PelloranProcess, EachLineReachesTheReaderInExactlyOneWrite) {
  Child child;
  start(&child, Stdin::kPipe, "hidsim 1\ndevice keyboard 1:6\ndevice topcase 0xFF:3\nstart\n");
  std::string values;
  std::vector<std::string> expected = {kReady};
  for (int i = 0; i < 200; ++i) {
    values += "value keyboard 7:4 1\n";  // a letter key between every Fn value
    values += std::string("value ") + (i % 2 == 0 ? "keyboard" : "topcase") + " 0xFF:3 " +
              (i % 4 < 2 ? "1" : "0") + "\n";
    if (i % 2 == 0) expected.push_back(i % 4 == 0 ? kDown : kUp);
  }
  child.send(values);
  EXPECT_NE(child.report().find("delivered 400\n"), std::string::npos);
  child.closeInput();
  EXPECT_EQ(child.exitStatus(), 0);
  EXPECT_EQ(child.records(), expected);
  EXPECT_EQ(child.errorOutput(), "");
}

// The session is read once at start and once for each console-security change, never while
// idle; a press held when secure input begins is ended, and the top case, which is no keyboard,
// still reports Fn while the keyboards are silent.
TEST_F(PelloranProcess, SecureInputIsHeardFromTheKernelAndReadOnlyWhenItChanges) {
  Child child;
  start(&child, Stdin::kPipe, "hidsim 1\ndevice keyboard 1:6\ndevice topcase 0xFF:3\nstart\n");
  EXPECT_EQ(child.record(), kReady);
  child.send("value keyboard 0xFF:3 1\n");
  EXPECT_EQ(child.record(), kDown);
  child.send("secure 321\n");
  EXPECT_EQ(child.record(), "{\"event\":\"secureInputOn\",\"pid\":321}\n");
  EXPECT_EQ(child.record(), kUp);
  child.send("value keyboard 0xFF:3 0\nvalue keyboard 0xFF:3 1\nvalue topcase 0xFF:3 1\n");
  EXPECT_EQ(child.record(), kDown);
  child.send("secure 654\n");  // another process takes it over: the top case's press goes on
  EXPECT_EQ(child.record(), "{\"event\":\"secureInputOn\",\"pid\":654}\n");
  child.send("secure off\n");
  EXPECT_EQ(child.record(), "{\"event\":\"secureInputOff\"}\n");
  child.send("value topcase 0xFF:3 0\n");
  EXPECT_EQ(child.record(), kUp);
  for (int i = 0; i < 100; ++i) child.send("value keyboard 7:4 1\nvalue keyboard 7:4 0\n");
  std::string report = child.report();
  std::size_t reads = 0;
  for (std::size_t at = report.find("call CGSessionCopyCurrentDictionary\n");
       at != std::string::npos; at = report.find("call CGSessionCopyCurrentDictionary\n", at + 1)) {
    ++reads;
  }
  EXPECT_EQ(reads, 4u);
  EXPECT_NE(report.find("delivered 203\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("fault "), std::string::npos) << report;
  child.closeInput();
  EXPECT_EQ(child.exitStatus(), 0);
  EXPECT_EQ(child.errorOutput(), "");
}

// A watcher started while a process holds secure input says so right after "ready".
TEST_F(PelloranProcess, SecureInputAlreadyOnIsSaidAfterReady) {
  Child child;
  start(&child, Stdin::kPipe, "hidsim 1\ndevice keyboard 1:6\nsecure 77\nstart\n");
  EXPECT_EQ(child.record(), kReady);
  EXPECT_EQ(child.record(), "{\"event\":\"secureInputOn\",\"pid\":77}\n");
  child.send("value keyboard 0xFF:3 1\n");
  EXPECT_NE(child.report().find("delivered 0\n"), std::string::npos);
  child.closeInput();
  EXPECT_EQ(child.exitStatus(), 0);
  EXPECT_EQ(child.records(), std::vector<std::string>());
}

TEST_F(PelloranProcess, TheErrorLineIsOneWriteToo) {
  Child child;
  start(&child, Stdin::kPipe, "hidsim 1\nopen -2147483648\nstart\n");
  EXPECT_EQ(child.exitStatus(), 1);
  EXPECT_EQ(child.records(), std::vector<std::string>{
                                 "{\"event\":\"error\",\"message\":\"Failed to open IOHIDManager: "
                                 "-2147483648\"}\n"});
  EXPECT_EQ(child.errorOutput(), "");
}

TEST_F(PelloranProcess, ANonBlockingStandardInputIsWaitedOnNotTakenForItsEnd) {
  Child child;
  start(&child, Stdin::kNonBlockingPipe, "hidsim 1\ndevice keyboard 1:6\nstart\n");
  EXPECT_EQ(child.record(), kReady);
  ASSERT_EQ(write(child.input, "x", 1), 1);
  child.send("value keyboard 0xFF:3 1\n");
  child.report();
  EXPECT_TRUE(child.running());
  EXPECT_EQ(child.record(), kDown);
  child.closeInput();
  EXPECT_EQ(child.exitStatus(), 0);
  EXPECT_EQ(child.records(), std::vector<std::string>());
  EXPECT_EQ(child.errorOutput(), "");
}

TEST_F(PelloranProcess, NoStandardInputAtAllEndsItWithZero) {
  Child child;
  start(&child, Stdin::kClosed, "hidsim 1\nstart\n");
  EXPECT_EQ(child.exitStatus(), 0);
  EXPECT_EQ(child.errorOutput(), "");
}

}  // namespace

#endif  // defined(__linux__)
