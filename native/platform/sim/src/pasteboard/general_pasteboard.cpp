#include "pasteboard/general_pasteboard.h"

#include <mutex>
#include <vector>

#include "pasteboard/clipboard_manager.h"
#include "sim/pasteboard.h"

namespace sim {
namespace {

struct GeneralPasteboard {
  std::mutex mutex;
  platform::pasteboard::Contents contents;
  std::int64_t changeCount = 0;
  std::vector<platform::pasteboard::Contents> history;
};

GeneralPasteboard& ThePasteboard() {
  static GeneralPasteboard* pasteboard = new GeneralPasteboard();  // never destroyed
  return *pasteboard;
}

}  // namespace

std::int64_t ReplacePasteboardContents(const platform::pasteboard::Contents& contents) {
  GeneralPasteboard& pasteboard = ThePasteboard();
  std::lock_guard<std::mutex> lock(pasteboard.mutex);
  // Every clearContents bumps the count, whoever clears; writing the items after it does not
  // (NSPasteboard.h: clearContents "returns the change count of the pasteboard").
  pasteboard.contents = contents;
  ++pasteboard.changeCount;
  // Real managers poll the change count on a timer (Chromium's remoting/host/clipboard_mac.mm
  // every 500 ms, Maccy likewise) and read whatever is there then, so whether one sees a brief
  // write depends on its timing. This one looks at every change, as a poll that fell between
  // each two would: the worst case for a writer, so that a test cannot pass by a poll's luck.
  ClipboardManagerSees(pasteboard.contents, &pasteboard.history);
  return pasteboard.changeCount;
}

void ResetPasteboard() {
  GeneralPasteboard& pasteboard = ThePasteboard();
  std::lock_guard<std::mutex> lock(pasteboard.mutex);
  pasteboard.contents.clear();
  pasteboard.changeCount = 0;
  pasteboard.history.clear();
}

std::int64_t SetPasteboard(const platform::pasteboard::Contents& contents) {
  return ReplacePasteboardContents(contents);
}

platform::pasteboard::Contents PasteboardContents() {
  GeneralPasteboard& pasteboard = ThePasteboard();
  std::lock_guard<std::mutex> lock(pasteboard.mutex);
  return pasteboard.contents;
}

std::int64_t PasteboardChangeCount() {
  GeneralPasteboard& pasteboard = ThePasteboard();
  std::lock_guard<std::mutex> lock(pasteboard.mutex);
  return pasteboard.changeCount;
}

std::vector<platform::pasteboard::Contents> ClipboardHistory() {
  GeneralPasteboard& pasteboard = ThePasteboard();
  std::lock_guard<std::mutex> lock(pasteboard.mutex);
  return pasteboard.history;
}

}  // namespace sim
