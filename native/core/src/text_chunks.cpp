#include "core/text_chunks.h"

namespace core {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::size_t ChunkLength(std::u16string_view text, std::size_t start, std::size_t most) {
  if (most > kMaxChunkUnits) most = kMaxChunkUnits;
  if (most == 0) most = 1;
  std::size_t remaining = text.size() - start;
  if (remaining <= most) return remaining;
  // A pair split across two events reaches many applications as two replacement characters.
  std::size_t last = start + most - 1;
  if (IsHighSurrogate(text[last]) && IsLowSurrogate(text[last + 1])) {
    return most == 1 ? 2 : most - 1;
  }
  return most;
}

}  // namespace core
