// UTF-16 units as UTF-8 bytes, as the pasteboard and JavaScript take text.
#pragma once

#include <string>
#include <string_view>

namespace core {

// An unpaired surrogate becomes U+FFFD, as NSString does when it writes UTF-8 of such a string.
std::string Utf8FromUtf16(std::u16string_view units);

}  // namespace core
