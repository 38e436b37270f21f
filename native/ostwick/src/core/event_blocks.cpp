#include "core/event_blocks.h"

#include <cstdlib>
#include <new>

namespace ostwick {
namespace {

constexpr std::size_t kAlignment = alignof(std::max_align_t);

constexpr std::size_t RoundUp(std::size_t bytes) {
  return (bytes + kAlignment - 1) / kAlignment * kAlignment;
}

}  // namespace

// A slab's header, then its blocks. Counted once for each block not yet freed and once while it
// is the one being carved.
struct alignas(kAlignment) EventBlocks::Slab {
  explicit Slab(EventBlocks* arena) : arena(arena) {}
  std::atomic<std::size_t> refs{1};
  EventBlocks* arena;
  char* blocks() { return reinterpret_cast<char*>(this + 1); }
};

namespace {

void Unref(EventBlocks::Slab* slab, std::atomic<std::size_t>* alive) {
  if (slab->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  slab->~Slab();
  std::free(slab);
  alive->fetch_sub(1, std::memory_order_acq_rel);
}

}  // namespace

EventBlocks::EventBlocks(std::size_t slabBytes, std::size_t largestCarved)
    : slabBytes_(RoundUp(slabBytes)), largestCarved_(largestCarved) {}

EventBlocks::Block EventBlocks::Allocate(std::size_t bytes) {
  if (bytes > largestCarved_ || bytes > slabBytes_) return Block{std::malloc(bytes), nullptr};
  const std::size_t size = RoundUp(bytes == 0 ? 1 : bytes);
  if (current_ == nullptr || used_ + size > slabBytes_) {
    Retire();
    void* memory = std::malloc(sizeof(Slab) + slabBytes_);
    if (memory == nullptr) return Block{nullptr, nullptr};
    current_ = new (memory) Slab(this);
    used_ = 0;
    slabsAlive_.fetch_add(1, std::memory_order_acq_rel);
  }
  void* block = current_->blocks() + used_;
  used_ += size;
  current_->refs.fetch_add(1, std::memory_order_relaxed);
  return Block{block, current_};
}

void EventBlocks::Free(const Block& block) {
  if (block.slab == nullptr) {
    std::free(block.memory);
    return;
  }
  Unref(block.slab, &block.slab->arena->slabsAlive_);
}

void EventBlocks::Retire() {
  if (current_ == nullptr) return;
  Slab* slab = current_;
  current_ = nullptr;
  used_ = 0;
  Unref(slab, &slabsAlive_);
}

}  // namespace ostwick
