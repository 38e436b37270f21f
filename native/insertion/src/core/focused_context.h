// The text around the caret of what has keyboard focus, for an app that chooses spacing and
// capitalisation from it, or shows something at the caret: a bounded window of the text, the
// selection, the element's role, and the caret's place on screen. Never the whole text of a large
// field: the element is asked for the window's range ("AXStringForRange"); one that cannot say
// gives its value, of which only the window is copied (value_window.h).
#pragma once

#include <cstddef>
#include <string>

#include "core/caret_bounds.h"
#include "core/context_window.h"
#include "platform/accessibility.h"
#include "platform/cf_ptr.h"

namespace insertion {

struct FocusedContext {
  platform::CfPtr<CFStringRef> role;     // "AXRole"; null: none
  platform::CfPtr<CFStringRef> subrole;  // "AXSubrole"; null: none
  // A password field: nothing else is read, so the text, the range and the bounds stay empty.
  bool password = false;
  // Whether the element has a selected range ("AXSelectedTextRange"); without one it has no text
  // to tell of either.
  bool hasRange = false;
  UnitSpan range;  // the selection, brought inside the text
  std::u16string before;
  std::u16string selection;
  std::u16string after;
  bool hasBounds = false;
  ScreenRect bounds;  // the caret's (zero wide) or the selection's
};

// Reads the context of the element that has keyboard focus (see CaptureFocusTarget), with up to
// `before` and `after` units around the selection. False, with `context` untouched, when nothing
// has keyboard focus (or without the Accessibility permission, or an application that does not
// answer), and when its text cannot be read.
bool ReadFocusedContext(std::size_t before, std::size_t after, FocusedContext* context);

}  // namespace insertion
