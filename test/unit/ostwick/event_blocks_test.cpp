// Memory for queued events: small blocks share slabs, which go back with their last block.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "core/event_blocks.h"

namespace {

using ostwick::EventBlocks;

constexpr std::size_t kSlab = 4096;
constexpr std::size_t kLargest = 512;

bool Aligned(const void* memory) {
  return reinterpret_cast<std::uintptr_t>(memory) % alignof(std::max_align_t) == 0;
}

TEST(EventBlocks, SmallBlocksShareASlabUntilItIsFull) {
  EventBlocks blocks(kSlab, kLargest);
  std::vector<EventBlocks::Block> taken;
  // Sizes that need rounding, and an empty one; each filled, so that an overlap would show.
  const std::size_t sizes[] = {1, 100, 0, 512, 17, 300};
  for (int round = 0; round < 8; ++round) {
    for (std::size_t size : sizes) {
      EventBlocks::Block block = blocks.Allocate(size);
      ASSERT_NE(block.memory, nullptr);
      ASSERT_NE(block.slab, nullptr) << size;
      EXPECT_TRUE(Aligned(block.memory)) << size;
      std::memset(block.memory, static_cast<int>(taken.size() & 0xFF), size);
      taken.push_back(block);
    }
  }
  for (std::size_t i = 0; i < taken.size(); ++i) {
    const std::size_t size = sizes[i % std::size(sizes)];
    const auto* bytes = static_cast<const unsigned char*>(taken[i].memory);
    EXPECT_TRUE(std::all_of(bytes, bytes + size, [&](unsigned char b) { return b == (i & 0xFF); }))
        << "block " << i << " was overwritten";
  }
  // 8 rounds of 992 bytes after rounding fill two slabs of 4,096.
  EXPECT_EQ(blocks.slabsAlive(), 2u);
  EXPECT_EQ(taken.front().slab, taken[std::size(sizes)].slab);
  EXPECT_NE(taken.front().slab, taken.back().slab);
  for (const auto& block : taken) EventBlocks::Free(block);
  // The slab being carved stays for the next block, until it is retired.
  EXPECT_EQ(blocks.slabsAlive(), 1u);
  blocks.Retire();
  EXPECT_EQ(blocks.slabsAlive(), 0u);
}

TEST(EventBlocks, ASlabGoesWithItsLastBlockOnceRetired) {
  EventBlocks blocks(kSlab, kLargest);
  EventBlocks::Block first = blocks.Allocate(64);
  EventBlocks::Block second = blocks.Allocate(64);
  blocks.Retire();
  EXPECT_EQ(blocks.slabsAlive(), 1u);
  EventBlocks::Free(first);
  EXPECT_EQ(blocks.slabsAlive(), 1u);
  std::memset(second.memory, 1, 64);  // still its own
  EventBlocks::Free(second);
  EXPECT_EQ(blocks.slabsAlive(), 0u);
  // Retiring with nothing carved, and again, changes nothing.
  blocks.Retire();
  blocks.Retire();
  EXPECT_EQ(blocks.slabsAlive(), 0u);
  // The next block starts a slab of its own.
  EventBlocks::Block next = blocks.Allocate(64);
  EXPECT_NE(next.slab, nullptr);
  EXPECT_EQ(blocks.slabsAlive(), 1u);
  EventBlocks::Free(next);
}

TEST(EventBlocks, LargerBlocksAreTheirOwnOnTheCHeap) {
  EventBlocks blocks(kSlab, kLargest);
  for (std::size_t size : {kLargest + 1, kSlab, kSlab * 8}) {
    EventBlocks::Block block = blocks.Allocate(size);
    ASSERT_NE(block.memory, nullptr);
    EXPECT_EQ(block.slab, nullptr) << size;
    EXPECT_TRUE(Aligned(block.memory));
    std::memset(block.memory, 2, size);
    // Handed on, it is given back with std::free, as an external string's finalizer does.
    if (size == kSlab) {
      std::free(block.memory);
    } else {
      EventBlocks::Free(block);
    }
  }
  EXPECT_EQ(blocks.slabsAlive(), 0u);
}

// Events are carved on one thread and freed on others (the JavaScript threads of environments).
TEST(EventBlocks, FreesFromOtherThreadsWhileCarving) {
  EventBlocks blocks(kSlab, kLargest);
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2000;
  std::vector<std::vector<EventBlocks::Block>> handed(kThreads);
  std::atomic<int> ready{0};
  std::vector<std::thread> freers;
  std::vector<std::atomic<bool>> go(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    freers.emplace_back([&, t] {
      ++ready;
      while (!go[t].load()) std::this_thread::yield();
      for (const auto& block : handed[t]) {
        std::memset(block.memory, t, 48);
        EventBlocks::Free(block);
      }
    });
  }
  while (ready.load() < kThreads) std::this_thread::yield();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kPerThread; ++i) handed[t].push_back(blocks.Allocate(48));
    go[t].store(true);  // this thread frees while the next thread's blocks are carved
  }
  for (auto& thread : freers) thread.join();
  blocks.Retire();
  EXPECT_EQ(blocks.slabsAlive(), 0u);
}

}  // namespace
