// Whether a JavaScript string reaches the platform unchanged when it is handed over as a
// NUL-terminated UTF-8 string, as the workspace takes a bundle identifier.
#pragma once

#include <string_view>

namespace ostwick {

// False when the UTF-16 units hold a NUL (the C string would end there) or a lone surrogate (its
// UTF-8 form would be U+FFFD instead): the platform would then be given another text.
bool HasExactCString(std::u16string_view units);

}  // namespace ostwick
