// Posting keyboard events at the HID tap: a key chord, or text as Unicode events. Every event is
// created, posted and released within the call. Runs on the host's JavaScript thread.
#pragma once

#include <string_view>

#include "platform/core_graphics.h"

namespace core {

// Presses and releases `key` with exactly `flags` on both events. False, with nothing posted,
// without the permission to post events or when either event cannot be created.
bool PostChord(CGKeyCode key, CGEventFlags flags);

// Posts the text chunk by chunk (ChunkLength), each as a press and a release of key code 0 that
// carry the chunk's units and no modifier flags. False, with nothing posted, without the
// permission to post events; false at the first chunk whose events cannot be created, the
// chunks before it staying posted. True for the empty text, which posts and asks nothing.
bool PostText(std::u16string_view text);

// One press and release of `key` with exactly `flags` that carry these units (at most 20), for
// applications that read either: the units, or the key code and flags. False, with nothing
// posted, when either event cannot be created. It does not ask for the permission to post
// events: a caller posting many asks MayPostEvents once, before them.
bool PostKeyStroke(CGKeyCode key, CGEventFlags flags, std::u16string_view units);

// Whether this process may post events (CGPreflightPostEventAccess); it never prompts.
bool MayPostEvents();

}  // namespace core
