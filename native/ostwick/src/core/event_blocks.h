// Memory for queued events. Events leave the queue in about the order they entered it, so small
// blocks are carved one after another out of shared slabs, and a slab goes back to the C heap
// with the last of its blocks: one allocation of the C heap per slab instead of one per event,
// and no interleaving with the platform's own allocations of each notification. Larger blocks
// are blocks of the C heap of their own, which their user may hand on (to an external string)
// and which std::free gives back.
#pragma once

#include <atomic>
#include <cstddef>

namespace ostwick {

class EventBlocks {
 public:
  struct Slab;

  // A block of `bytes`, aligned for any type. `slab` is null for a block of its own.
  struct Block {
    void* memory;
    Slab* slab;
  };

  // Blocks of up to `largestCarved` bytes are carved out of slabs of `slabBytes`.
  EventBlocks(std::size_t slabBytes, std::size_t largestCarved);
  EventBlocks(const EventBlocks&) = delete;
  EventBlocks& operator=(const EventBlocks&) = delete;
  // Only once every block is freed: slabs still holding blocks name their arena.
  ~EventBlocks() { Retire(); }

  // Not thread-safe: the caller serializes Allocate and Retire. Memory null without memory.
  Block Allocate(std::size_t bytes);
  // Any thread, concurrently with Allocate and with each other.
  static void Free(const Block& block);
  // Lets the slab being carved go once its blocks are freed, so that an idle arena holds none.
  void Retire();

  // Slabs not yet given back to the C heap.
  std::size_t slabsAlive() const { return slabsAlive_.load(std::memory_order_acquire); }

 private:
  const std::size_t slabBytes_;
  const std::size_t largestCarved_;
  Slab* current_ = nullptr;
  std::size_t used_ = 0;  // bytes of the current slab carved
  std::atomic<std::size_t> slabsAlive_{0};
};

}  // namespace ostwick
