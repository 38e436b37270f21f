// Bytes of the C heap in use, asked of the system's allocator.
#pragma once

#include <cstddef>

std::size_t HeapBytesInUse();
