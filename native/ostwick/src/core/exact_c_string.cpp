#include "core/exact_c_string.h"

namespace ostwick {

bool HasExactCString(std::u16string_view units) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    char16_t unit = units[i];
    if (unit == 0) return false;
    if (unit < 0xD800 || unit > 0xDFFF) continue;
    // A high surrogate must be followed by a low one, which is then consumed with it.
    bool high = unit <= 0xDBFF;
    if (!high || i + 1 == units.size()) return false;
    char16_t next = units[i + 1];
    if (next < 0xDC00 || next > 0xDFFF) return false;
    ++i;
  }
  return true;
}

}  // namespace ostwick
