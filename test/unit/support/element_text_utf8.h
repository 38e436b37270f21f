// The UTF-8 form of an element's text, for tests to compare with what JavaScript would see.
#pragma once

#include <string>

#include "core/element_value.h"

namespace testing_support {

inline void PutUtf8(char32_t code, std::string* out) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Surrogates are paired in any text the reader hands out.
inline std::string Utf8Of(const core::ElementText& text) {
  std::string out;
  if (text.form() == core::ElementText::Form::kLatin1) {
    for (std::size_t i = 0; i < text.length(); ++i) {
      PutUtf8(static_cast<unsigned char>(text.latin1()[i]), &out);
    }
    return out;
  }
  const char16_t* units = text.utf16();
  for (std::size_t i = 0; i < text.length(); ++i) {
    char32_t code = units[i];
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.length()) {
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    PutUtf8(code, &out);
  }
  return out;
}

}  // namespace testing_support
