// The general pasteboard of AppKit, behind a small C++ interface: NSPasteboard is Objective-C, so
// the portable code cannot call it by its own names. One implementation makes the AppKit calls on
// macOS (pasteboard_mac.mm); the simulated desktop provides the other.
//
// What a paste that gives the user's pasteboard back needs: everything on it, item by item and
// type by type, not only its text; its change count, which tells whether anyone wrote since; one
// item written in its place; and the snapshot put back. Main thread only, as AppKit expects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace pasteboard {

// One type of an item (a uniform type identifier such as "public.utf8-plain-text", as UTF-8) and
// its data.
struct Representation {
  std::string type;
  std::vector<std::uint8_t> data;
};
inline bool operator==(const Representation& a, const Representation& b) {
  return a.type == b.type && a.data == b.data;
}
inline bool operator!=(const Representation& a, const Representation& b) { return !(a == b); }
// An item, its types in the pasteboard's order.
using Item = std::vector<Representation>;
// The pasteboard's items, in order; empty when it holds none.
using Contents = std::vector<Item>;

// Every item of the general pasteboard with every type that has data (a type whose data cannot
// be had, such as a promise its owner no longer keeps, is left out). Data that its owner only
// promised is asked of the owner then, and waited for.
Contents Snapshot();

// The general pasteboard's change count (NSPasteboard's changeCount): it changes with every
// clearing, by whoever clears, so an unchanged count means nobody wrote since it was read.
std::int64_t ChangeCount();

// Clears the general pasteboard and writes this item as its only one. The change count after the
// write, in *changeCount; false when the pasteboard did not take the item (it is then cleared).
bool WriteItem(const Item& item, std::int64_t* changeCount);

// Clears the general pasteboard and writes these items back; empty contents only clear it, and an
// item without a type is left out. The change count after it, in *changeCount; false when the
// pasteboard did not take the items.
bool Restore(const Contents& contents, std::int64_t* changeCount);

}  // namespace pasteboard
}  // namespace platform
