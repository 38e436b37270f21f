#include "core/keyboard_posting.h"

#include "core/text_chunks.h"
#include "platform/cf_ptr.h"

namespace core {
namespace {

using EventPtr = platform::CfPtr<CGEventRef>;

struct KeyEvents {
  EventPtr down;
  EventPtr up;
};

// Both are created before either is examined.
KeyEvents CreateKeyEvents(CGKeyCode key) {
  KeyEvents events;
  events.down = EventPtr::Adopt(CGEventCreateKeyboardEvent(nullptr, key, true));
  events.up = EventPtr::Adopt(CGEventCreateKeyboardEvent(nullptr, key, false));
  return events;
}

// The press goes back before the release, on every path.
void Release(KeyEvents* events) {
  events->down.reset();
  events->up.reset();
}

}  // namespace

// Without the permission to post events (TCC's, from macOS 10.15) the window server drops every
// event the process posts, and CGEventPost cannot say so: CGPreflightPostEventAccess (CGEvent.h)
// is the only way to know. It never prompts.
bool MayPostEvents() { return CGPreflightPostEventAccess(); }

bool PostChord(CGKeyCode key, CGEventFlags flags) {
  if (!MayPostEvents()) return false;
  KeyEvents events = CreateKeyEvents(key);
  bool created = events.down && events.up;
  if (created) {
    // Also a word of 0: creation may have put flags of its own on the events.
    CGEventSetFlags(events.down.get(), flags);
    CGEventSetFlags(events.up.get(), flags);
    CGEventPost(kCGHIDEventTap, events.down.get());
    CGEventPost(kCGHIDEventTap, events.up.get());
  }
  Release(&events);
  return created;
}

bool PostKeyStroke(CGKeyCode key, CGEventFlags flags, std::u16string_view text) {
  KeyEvents events = CreateKeyEvents(key);
  bool created = events.down && events.up;
  if (created) {
    // char16_t and UniChar are both 16-bit code units with the same representation.
    const auto* units = reinterpret_cast<const UniChar*>(text.data());
    // Creation gives the events the modifier keys held at the moment; with Command held a chunk
    // would arrive as Command-A, so the flags must say nothing but what the text needs.
    CGEventSetFlags(events.down.get(), flags);
    CGEventSetFlags(events.up.get(), flags);
    CGEventKeyboardSetUnicodeString(events.down.get(), text.size(), units);
    CGEventKeyboardSetUnicodeString(events.up.get(), text.size(), units);
    CGEventPost(kCGHIDEventTap, events.down.get());
    CGEventPost(kCGHIDEventTap, events.up.get());
  }
  Release(&events);
  return created;
}

bool PostText(std::u16string_view text) {
  if (text.empty()) return true;
  if (!MayPostEvents()) return false;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t length = ChunkLength(text, start);
    if (!PostKeyStroke(0, 0, text.substr(start, length))) return false;
    start += length;
  }
  return true;
}

}  // namespace core
