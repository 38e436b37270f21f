// The pasteboard operations of platform/pasteboard.h on the simulated desktop.
#include "pasteboard/general_pasteboard.h"
#include "platform/pasteboard.h"
#include "sim/pasteboard.h"

namespace platform {
namespace pasteboard {

Contents Snapshot() { return sim::PasteboardContents(); }

std::int64_t ChangeCount() { return sim::PasteboardChangeCount(); }

bool WriteItem(const Item& item, std::int64_t* changeCount) {
  *changeCount = sim::ReplacePasteboardContents(Contents{item});
  return true;
}

bool Restore(const Contents& contents, std::int64_t* changeCount) {
  Contents written;
  for (const Item& item : contents) {
    if (!item.empty()) written.push_back(item);
  }
  *changeCount = sim::ReplacePasteboardContents(written);
  return true;
}

}  // namespace pasteboard
}  // namespace platform
