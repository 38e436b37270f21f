// Whether inserted text shows in the element: what it showed before, compared with what it shows
// after. The proof is the element's own read-back: its text at the selection it had, and its
// selection moved to just after the text, as a text field leaves it.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/accessibility.h"

namespace insertion {

enum class Landing {
  kLanded,      // the text is there, at the old selection, and the caret after it
  kUnchanged,   // everything that can be read is as before
  kChanged,     // something changed, but not into the text (not yet, or not only)
  kUnreadable,  // the element gives neither its selection nor its text
};

class LandingCheck {
 public:
  // Reads the element's selection and the length of its text, before anything is inserted.
  // A password field's text is never compared (it reads as bullets): only its selection is.
  LandingCheck(AXUIElementRef element, bool secure);

  // Reads the element again and compares it with what it showed before, for `text` inserted
  // at the old selection. The text itself is read only once the selection says it may be there.
  Landing Check(std::u16string_view text) const;

 private:
  AXUIElementRef element_;  // borrowed: the insertion holds it
  bool secure_;
  bool hasRange_ = false;
  CFRange range_ = {0, 0};
  bool hasLength_ = false;
  std::size_t length_ = 0;
};

}  // namespace insertion
