#include "core/text_chunks.h"

namespace core {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::size_t ChunkLength(std::u16string_view text, std::size_t start) {
  std::size_t remaining = text.size() - start;
  if (remaining <= kMaxChunkUnits) return remaining;
  // A pair split across two events reaches many applications as two replacement characters.
  std::size_t last = start + kMaxChunkUnits - 1;
  if (IsHighSurrogate(text[last]) && IsLowSurrogate(text[last + 1])) return kMaxChunkUnits - 1;
  return kMaxChunkUnits;
}

}  // namespace core
