// The halves of a UTF-16 surrogate pair, for code that cuts text at unit positions.
#pragma once

namespace core {

constexpr bool IsHighSurrogate(char16_t unit) { return (unit & 0xFC00) == 0xD800; }
constexpr bool IsLowSurrogate(char16_t unit) { return (unit & 0xFC00) == 0xDC00; }

}  // namespace core
