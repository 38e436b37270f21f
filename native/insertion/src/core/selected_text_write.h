// Inserting through the accessibility interface: setting the element's "AXSelectedText", which a
// text element takes as typing would, replacing the selection and leaving the caret after it.
#pragma once

#include <string_view>

#include "platform/accessibility.h"

namespace insertion {

// Whether the element says that its "AXSelectedText" may be set. False too when it cannot be
// asked (no answer, no permission, a gone element).
bool SelectedTextSettable(AXUIElementRef element);

// Sets "AXSelectedText" to the text; the platform's result (kAXErrorFailure when the string
// cannot be made).
AXError WriteSelectedText(AXUIElementRef element, std::u16string_view text);

}  // namespace insertion
