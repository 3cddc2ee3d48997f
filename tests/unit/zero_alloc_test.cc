// The arena: zero-filled, aligned, and the seam that fails one allocation.
#include "core/zero_alloc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks the arena by looking at the blocks it hands out: their contents, their addresses and what
// survives an adopt or a rewind. Blocks are not freed singly; release ends the life of an arena's
// blocks at once, and rewind gives back those taken since a mark. Tests fill blocks with a pattern
// before the next step, so that a block wrongly shared or not cleared again shows up.
TEST(Arena, BlocksAreZeroFilledAlignedAndDistinct) {
  XalArena arena;
  char* previous = nullptr;
  for (size_t size : {1u, 3u, 16u, 1000u, 70000u, 200000u, 5u}) {
    auto* p = static_cast<char*>(xal::zero_alloc::zeroed(&arena, size, 8));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(p[i], 0) << size;
    std::memset(p, 0xAB, size);  // ASan reports an overlap or overrun here
    EXPECT_NE(p, previous);
    previous = p;
  }
  xal::zero_alloc::release(&arena);
}

// A helper's arena handed over: its blocks live on in the receiver, which
// goes on allocating from its own newest chunk; the helper's arena is empty.
TEST(Arena, AdoptedChunksLiveOnAndTheNewestChunkStaysInFront) {
  XalArena receiver;
  XalArena helper;
  // Alignment 1 rules out padding, so the receiver's next block must start exactly 100 bytes after
  // this one.
  auto* mine = static_cast<char*>(xal::zero_alloc::zeroed(&receiver, 100, 1));
  std::vector<char*> theirs;
  for (int i = 0; i < 5; ++i) {  // several chunks
    theirs.push_back(static_cast<char*>(xal::zero_alloc::zeroed(&helper, 100000, 1)));
    std::memset(theirs.back(), 'a' + i, 100000);
  }
  xal::zero_alloc::adopt(&receiver, &helper);
  EXPECT_EQ(helper.chunks, nullptr);
  EXPECT_EQ(helper.next, nullptr);
  auto* next = static_cast<char*>(xal::zero_alloc::zeroed(&receiver, 100, 1));
  EXPECT_EQ(next, mine + 100) << "the receiver's own chunk is still the one it allocates from";
  // The last byte of a block is read after the handover, and its letter tells which block it is.
  // Releasing the receiver is then enough, as the helper no longer holds chunks.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(theirs[static_cast<size_t>(i)][99999], 'a' + i);
  xal::zero_alloc::release(&receiver);
}

TEST(Arena, FailAtFailsExactlyThatAllocation) {
  XalArena arena;
  // The count starts at 1: two allocations succeed, the third gives null and the fourth succeeds
  // again. The failed one is counted too, hence 4 below.
  arena.failAt = 3;
  EXPECT_NE(xal::zero_alloc::zeroed(&arena, 8, 8), nullptr);
  EXPECT_NE(xal::zero_alloc::zeroed(&arena, 8, 8), nullptr);
  EXPECT_EQ(xal::zero_alloc::zeroed(&arena, 8, 8), nullptr);
  EXPECT_NE(xal::zero_alloc::zeroed(&arena, 8, 8), nullptr);
  EXPECT_EQ(arena.allocations, 4u);
  xal::zero_alloc::release(&arena);
}

TEST(Arena, CopyTextAddsTheNul) {
  XalArena arena;
  char* copy = xal::zero_alloc::copyText(&arena, "abcdef", 3);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "abc");
  xal::zero_alloc::release(&arena);
}

TEST(Arena, RewindHandsBackZeroFilledBlocksForReuse) {
  XalArena arena;
  // A mark taken before the arena has a chunk makes rewind do nothing, so a chunk must exist
  // first.
  ASSERT_NE(xal::zero_alloc::zeroed(&arena, 8, 8), nullptr);  // the first chunk
  const xal::zero_alloc::Mark before = xal::zero_alloc::mark(&arena);
  auto* first = static_cast<char*>(xal::zero_alloc::zeroed(&arena, 100, 8));
  ASSERT_NE(first, nullptr);
  std::memset(first, 0xAB, 100);
  xal::zero_alloc::rewind(&arena, before);
  // Asking for 120 bytes where 100 were dirtied covers both the bytes that need clearing again and
  // 20 that were not handed out before.
  auto* again = static_cast<char*>(xal::zero_alloc::zeroed(&arena, 120, 8));
  EXPECT_EQ(again, first);
  for (int i = 0; i < 120; ++i) ASSERT_EQ(again[i], 0) << i;
  xal::zero_alloc::release(&arena);
}

TEST(Arena, RewindKeepsBlocksOfANewerChunk) {
  XalArena arena;
  ASSERT_NE(xal::zero_alloc::zeroed(&arena, 8, 8), nullptr);
  const xal::zero_alloc::Mark before = xal::zero_alloc::mark(&arena);
  auto* big = static_cast<char*>(xal::zero_alloc::zeroed(&arena, size_t{1} << 20, 8));  // needs a chunk of its own
  ASSERT_NE(big, nullptr);
  std::memset(big, 0xAB, size_t{1} << 20);
  xal::zero_alloc::rewind(&arena, before);
  auto* next = static_cast<char*>(xal::zero_alloc::zeroed(&arena, 64, 8));
  ASSERT_NE(next, nullptr);
  // The new block must lie wholly outside the big one, whose chunk came after the mark and whose
  // bytes stay as they were.
  EXPECT_TRUE(next < big || next >= big + (size_t{1} << 20));
  EXPECT_EQ(static_cast<unsigned char>(big[0]), 0xABu);
  xal::zero_alloc::release(&arena);
}

TEST(Arena, RewindBeforeTheFirstChunkDoesNothing) {
  XalArena arena;
  const xal::zero_alloc::Mark before = xal::zero_alloc::mark(&arena);
  auto* p = static_cast<char*>(xal::zero_alloc::zeroed(&arena, 16, 8));
  ASSERT_NE(p, nullptr);
  p[0] = 1;
  xal::zero_alloc::rewind(&arena, before);
  EXPECT_EQ(p[0], 1);
  // The first block was not handed back, so a second one cannot have its address.
  EXPECT_NE(xal::zero_alloc::zeroed(&arena, 16, 8), p);
  xal::zero_alloc::release(&arena);
}

}  // namespace
