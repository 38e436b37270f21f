// The UTF-8 form of an element's text, for tests to compare with what JavaScript would see.
#pragma once

#include <string>

#include "core/element_value.h"
#include "core/utf8_from_utf16.h"

namespace testing_support {

inline std::string Utf8Of(const core::ElementText& text) {
  if (text.form() == core::ElementText::Form::kUtf16) {
    return core::Utf8FromUtf16(std::u16string_view(text.utf16(), text.length()));
  }
  std::u16string units;
  for (std::size_t i = 0; i < text.length(); ++i) {
    units.push_back(static_cast<unsigned char>(text.latin1()[i]));
  }
  return core::Utf8FromUtf16(units);
}

}  // namespace testing_support
