// The pasteboard operations of platform/pasteboard.h on the simulated desktop.
#include "instrumentation/failure_injection.h"
#include "pasteboard/general_pasteboard.h"
#include "platform/pasteboard.h"
#include "sim/pasteboard.h"

namespace platform {
namespace pasteboard {

Contents Snapshot() { return sim::PasteboardContents(); }

std::int64_t ChangeCount() { return sim::PasteboardChangeCount(); }

namespace {

// clearContents, then writeObjects: for the items with a type, when any has one. A write that
// fails leaves the pasteboard cleared (NSPasteboard.h: writeObjects: "returns NO if the items
// were not successfully added").
bool Write(const Contents& contents, std::int64_t* changeCount) {
  Contents written;
  for (const Item& item : contents) {
    if (!item.empty()) written.push_back(item);
  }
  sim::Failure failure;
  if (!written.empty() && sim::TakeFailure("writeObjects", 0, &failure)) {
    *changeCount = sim::ReplacePasteboardContents({});
    return false;
  }
  *changeCount = sim::ReplacePasteboardContents(written);
  return true;
}

}  // namespace

bool WriteItem(const Item& item, std::int64_t* changeCount) {
  return Write(Contents{item}, changeCount);
}

bool Restore(const Contents& contents, std::int64_t* changeCount) {
  return Write(contents, changeCount);
}

}  // namespace pasteboard
}  // namespace platform
