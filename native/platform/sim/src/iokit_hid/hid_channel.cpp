// The descriptor channel of the simulated HID world (the protocol is in hid_channel.h).
#include "iokit_hid/hid_channel.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "iokit_hid/hid_world.h"
#include "session/console_session.h"
#include "sim/calls.h"
#include "sim/objects.h"

namespace sim {
namespace {

constexpr int kChannelFd = 3;
constexpr std::string_view kHello = "hidsim 1";
constexpr std::size_t kMostPerPost = 1024;

class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  // Whether Next can give a line without reading.
  bool HasLine() const { return buffer_.find('\n', start_) != std::string::npos; }

  // False at end of input or on a read error.
  bool Next(std::string* line) {
    for (;;) {
      std::size_t end = buffer_.find('\n', start_);
      if (end != std::string::npos) {
        line->assign(buffer_, start_, end - start_);
        start_ = end + 1;
        return true;
      }
      buffer_.erase(0, start_);
      start_ = 0;
      char chunk[1 << 16];
      ssize_t got = read(fd_, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

 private:
  int fd_;
  std::string buffer_;
  std::size_t start_ = 0;
};

struct Channel {
  int fd = -1;
  LineReader* lines = nullptr;
  std::mutex writing;
};

Channel& TheChannel() {
  static Channel* channel = new Channel();  // never destroyed: the stream thread is detached
  return *channel;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t end = line.find(' ', at);
    if (end == std::string_view::npos) end = line.size();
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

bool Number(std::string_view text, long long min, long long max, long long* out) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  unsigned long long magnitude = 0;
  auto parsed = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) {
    return false;
  }
  if (negative) {
    if (magnitude > static_cast<unsigned long long>(LLONG_MAX) + 1) return false;
    *out = magnitude == 0 ? 0 : -static_cast<long long>(magnitude - 1) - 1;
  } else {
    if (magnitude > static_cast<unsigned long long>(LLONG_MAX)) return false;
    *out = static_cast<long long>(magnitude);
  }
  return *out >= min && *out <= max;
}

bool Usage(std::string_view text, HidUsage* usage) {
  std::size_t colon = text.find(':');
  long long page;
  long long code;
  if (colon == std::string_view::npos || !Number(text.substr(0, colon), 0, UINT32_MAX, &page) ||
      !Number(text.substr(colon + 1), 0, UINT32_MAX, &code)) {
    return false;
  }
  *usage = {static_cast<uint32_t>(page), static_cast<uint32_t>(code)};
  return true;
}

bool Device(const std::vector<std::string_view>& words) {
  if (words.size() < 3) return false;
  std::vector<HidUsage> usages;
  for (std::size_t i = 2; i < words.size(); ++i) {
    HidUsage usage;
    if (!Usage(words[i], &usage)) return false;
    usages.push_back(usage);
  }
  return AddDevice(std::string(words[1]), std::move(usages));
}

// Values waiting to be posted together, with the lines they came from.
struct PendingValues {
  std::vector<PostedValue> values;
  std::vector<std::string> lines;

  void Post() {
    if (values.empty()) return;
    for (std::size_t unknown : PostValues(values)) {
      RecordFault("hid channel: no such device in \"" + lines[unknown] + "\"");
    }
    values.clear();
    lines.clear();
  }
};

bool Value(const std::vector<std::string_view>& words, const std::string& line,
           PendingValues* pending) {
  HidUsage usage;
  long long integer;
  long long result = kIOReturnSuccess;
  if (words.size() < 4 || words.size() > 5 || !Usage(words[2], &usage) ||
      !Number(words[3], LONG_MIN, LONG_MAX, &integer) ||
      (words.size() == 5 && !Number(words[4], INT32_MIN, INT32_MAX, &result))) {
    return false;
  }
  pending->values.push_back(
      {std::string(words[1]), usage, static_cast<CFIndex>(integer), static_cast<IOReturn>(result)});
  pending->lines.push_back(line);
  return true;
}

void SendReport() {
  // Elements that the code under test released once too often are gone; looking each up records
  // that as a fault before the faults are read.
  for (__IOHIDElement* element : HeldElements()) {
    LookupTyped(element, kTypeHIDElement, "hid channel report");
  }
  std::string report = "delivered " + std::to_string(DeliveredCount()) + "\n";
  for (const std::string& fault : Faults()) report += "fault " + fault + "\n";
  for (const std::string& live : LiveObjectDescriptions()) report += "live " + live + "\n";
  for (const std::string& call : Calls()) report += "call " + call + "\n";
  report += "end\n";
  Channel& channel = TheChannel();
  std::lock_guard<std::mutex> lock(channel.writing);
  std::size_t sent = 0;
  while (sent < report.size()) {
    ssize_t put = send(channel.fd, report.data() + sent, report.size() - sent, MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;  // the test has gone away
    sent += static_cast<std::size_t>(put);
  }
}

enum class Step { kMore, kStart };

// `pending` is null while the settings are read, and gathers the values that follow them.
Step Apply(const std::string& line, PendingValues* pending) {
  const bool streaming = pending != nullptr;
  std::vector<std::string_view> words = Words(line);
  if (streaming && !words.empty() && words[0] == "value") {
    if (!Value(words, line, pending)) RecordFault("hid channel: cannot apply \"" + line + "\"");
    return Step::kMore;
  }
  // Anything else comes after the values before it.
  if (streaming) pending->Post();
  bool understood = false;
  if (words.empty()) {
    understood = true;
  } else if (words[0] == "device") {
    understood = Device(words);
  } else if (words[0] == "seize" && words.size() == 2) {
    understood = SeizeDevice(std::string(words[1]));
  } else if (words[0] == "remove" && words.size() == 2) {
    understood = RemoveDevice(std::string(words[1]));
  } else if (words[0] == "secure" && words.size() == 2) {
    long long pid = 0;
    understood = words[1] == "off" || Number(words[1], 1, INT32_MAX, &pid);
    if (understood) SetSecureInputPid(static_cast<pid_t>(pid));
  } else if (!streaming && words[0] == "start" && words.size() == 1) {
    return Step::kStart;
  } else if (!streaming && words[0] == "open" && words.size() == 2) {
    long long result;
    understood = Number(words[1], INT32_MIN, INT32_MAX, &result);
    if (understood) SetOpenResult(static_cast<IOReturn>(result));
  } else if (!streaming && words[0] == "create" && words.size() == 2 && words[1] == "null") {
    SetCreateFails(true);
    understood = true;
  } else if (streaming && words[0] == "report" && words.size() == 1) {
    // Behind the values already queued, so that the report covers them.
    if (!QueueBehindValues(SendReport)) SendReport();
    understood = true;
  }
  if (!understood) RecordFault("hid channel: cannot apply \"" + line + "\"");
  return Step::kMore;
}

bool IsSocket(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

}  // namespace

void ReadHidChannelHeader() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!IsSocket(kChannelFd) || !EnterChannelControl()) return;
    Channel& channel = TheChannel();
    auto* lines = new LineReader(kChannelFd);
    std::string line;
    if (!lines->Next(&line) || line != kHello) {
      delete lines;
      return;
    }
    fcntl(kChannelFd, F_SETFD, FD_CLOEXEC);
    channel.fd = kChannelFd;
    channel.lines = lines;
    while (lines->Next(&line)) {
      if (Apply(line, nullptr) == Step::kStart) return;
    }
  });
}

void StartHidChannelStream() {
  static std::once_flag once;
  std::call_once(once, [] {
    Channel& channel = TheChannel();
    if (channel.lines == nullptr) return;
    std::thread([&channel] {
      PendingValues pending;
      std::string line;
      for (;;) {
        // Post what has been read before waiting for more, so no value waits on the next one.
        if (!channel.lines->HasLine() || pending.values.size() >= kMostPerPost) pending.Post();
        if (!channel.lines->Next(&line)) break;
        Apply(line, &pending);
      }
      pending.Post();
    }).detach();
  });
}

}  // namespace sim
