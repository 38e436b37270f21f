// The text around the caret of an element without the text suite's parameterized attributes:
// a bounded slice of its "AXValue". The application sends the whole value, which cannot be
// helped; only the window's units are copied out of it into this process's memory.
#pragma once

#include <cstdint>
#include <string>

#include "core/context_window.h"
#include "platform/accessibility.h"

namespace insertion {

// The window's plan for the value's length, and its units read (window->read of them); false,
// with neither touched, when the element has no string value or it cannot be read.
bool ReadValueWindow(AXUIElementRef element, int64_t location, int64_t selected, std::size_t before,
                     std::size_t after, ContextWindow* window, std::u16string* units);

}  // namespace insertion
