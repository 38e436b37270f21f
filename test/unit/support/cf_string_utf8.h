// The UTF-8 form of a CFString that a platform call handed out, for tests to compare; "?" for
// null or anything that is no string.
#pragma once

#include <string>

#include "platform/core_foundation.h"

namespace testing_support {

inline std::string Utf8OfString(CFTypeRef string) {
  char text[256] = {};
  if (string == nullptr || CFGetTypeID(string) != CFStringGetTypeID() ||
      !CFStringGetCString(static_cast<CFStringRef>(string), text, sizeof text,
                          kCFStringEncodingUTF8)) {
    return "?";
  }
  return text;
}

}  // namespace testing_support
