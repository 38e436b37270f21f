// The benchmark's baseline: reads the same stream on descriptor 3 that pelloran's HID stand-in
// reads, splits it into lines and does nothing with them, except that it answers "report" as the
// stand-in does, so that the benchmark times both the same way. Ends at end of standard input.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr int kChannelFd = 3;

void answer() {
  static constexpr char kReply[] = "delivered 0\nend\n";
  send(kChannelFd, kReply, sizeof kReply - 1, MSG_NOSIGNAL);
}

void drain() {
  static char chunk[1 << 16];
  std::string partial;
  for (;;) {
    ssize_t got = read(kChannelFd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    const char* at = chunk;
    const char* end = chunk + got;
    while (const char* newline = static_cast<const char*>(std::memchr(at, '\n', end - at))) {
      partial.append(at, newline);
      if (partial == "report") answer();
      partial.clear();
      at = newline + 1;
    }
    partial.append(at, end);
  }
}

}  // namespace

int main() {
  signal(SIGPIPE, SIG_IGN);
  std::thread(drain).detach();
  char discarded[4096];
  for (;;) {
    ssize_t got = read(STDIN_FILENO, discarded, sizeof discarded);
    if (got > 0 || (got < 0 && errno == EINTR)) continue;
    return 0;
  }
}
