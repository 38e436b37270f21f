// The allocator's own figure: glibc's mallinfo2 off macOS, the default zone's statistics on it.
#include "heap_in_use.h"

#if defined(__APPLE__)
#include <malloc/malloc.h>
#else
#include <malloc.h>
#endif

std::size_t HeapBytesInUse() {
#if defined(__APPLE__)
  malloc_statistics_t statistics{};
  malloc_zone_statistics(nullptr, &statistics);
  return statistics.size_in_use;
#else
  // Mapped chunks included: large payloads are mapped rather than taken from the arena.
  struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
#endif
}
