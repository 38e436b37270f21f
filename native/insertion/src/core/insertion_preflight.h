// What is checked before anything is inserted: that there is a focused element, that it is the
// captured target, that it is no password field and no process holds secure input, unless the
// app allowed those, and that this process may ask.
#pragma once

#include "core/focus_target.h"
#include "core/insertion_request.h"

namespace insertion {

// The focused element now, in *focus, and Reason::kNone; or the reason nothing may be inserted.
Reason CheckDestination(const Options& options, FocusTarget* focus);

}  // namespace insertion
