// Where typed text is cut: runs of at most 20 UTF-16 units, one pair of events each.
#pragma once

#include <cstddef>
#include <string_view>

namespace core {

// The most units one keyboard event carries.
constexpr std::size_t kMaxChunkUnits = 20;

// The length of the chunk that starts at `start` (which must lie inside the text): `most` units
// (at most 20, at least 1), or what remains when that is less, or one less when the last unit
// would be the first half of a surrogate pair whose second half follows, so that the pair
// travels in one event (a chunk of one unit then takes the pair whole). Unpaired surrogates are
// ordinary units.
std::size_t ChunkLength(std::u16string_view text, std::size_t start,
                        std::size_t most = kMaxChunkUnits);

}  // namespace core
