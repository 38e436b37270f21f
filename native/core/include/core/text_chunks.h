// Where typeText cuts its text: runs of at most 20 UTF-16 units, one pair of events each.
#pragma once

#include <cstddef>
#include <string_view>

namespace core {

// The most units one keyboard event carries.
constexpr std::size_t kMaxChunkUnits = 20;

// The length of the chunk that starts at `start` (which must lie inside the text): 20 units, or
// what remains when that is less, or 19 when the 20th unit is the first half of a surrogate pair
// whose second half follows, so that the pair travels in one event. Unpaired surrogates are
// ordinary units.
std::size_t ChunkLength(std::u16string_view text, std::size_t start);

}  // namespace core
