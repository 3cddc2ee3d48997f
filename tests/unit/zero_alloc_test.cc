// The arena: zero-filled, aligned, and the seam that fails one allocation.
#include <gtest/gtest.h>

#include <cstring>

#include "zero_alloc.h"

namespace {

TEST(Arena, BlocksAreZeroFilledAlignedAndDistinct) {
  XalArena arena;
  char* previous = nullptr;
  for (size_t size : {1u, 3u, 16u, 1000u, 70000u, 200000u, 5u}) {
    auto* p = static_cast<char*>(xal::arena::zeroed(&arena, size, 8));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(p[i], 0) << size;
    std::memset(p, 0xAB, size);  // ASan reports an overlap or overrun here
    EXPECT_NE(p, previous);
    previous = p;
  }
  xal::arena::release(&arena);
}

TEST(Arena, FailAtFailsExactlyThatAllocation) {
  XalArena arena;
  arena.failAt = 3;
  EXPECT_NE(xal::arena::zeroed(&arena, 8, 8), nullptr);
  EXPECT_NE(xal::arena::zeroed(&arena, 8, 8), nullptr);
  EXPECT_EQ(xal::arena::zeroed(&arena, 8, 8), nullptr);
  EXPECT_NE(xal::arena::zeroed(&arena, 8, 8), nullptr);
  EXPECT_EQ(arena.allocations, 4u);
  xal::arena::release(&arena);
}

TEST(Arena, CopyTextAddsTheNul) {
  XalArena arena;
  char* copy = xal::arena::copyText(&arena, "abcdef", 3);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "abc");
  xal::arena::release(&arena);
}

}  // namespace
