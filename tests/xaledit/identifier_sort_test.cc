// The checker's sort of identifiers against std::sort, on the shapes tables have.
#include "tools/xaledit/check/identifier_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Sorts a copy of each case with sortIdentifiers and another with std::sort, and expects equal
// vectors, so repeats must survive with their counts.
struct SortCase {
  std::string name;
  std::vector<uint32_t> values;
};

// Gives values from base to base + spread - 1, so spread must not be 0. The fixed seed and the
// plain remainder keep the values the same in each run; a standard distribution may differ between
// libraries.
std::vector<uint32_t> randomValues(size_t count, uint32_t base, uint32_t spread, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint32_t> values(count);
  for (uint32_t& v : values) v = base + static_cast<uint32_t>(random() % spread);
  return values;
}

std::vector<SortCase> cases() {
  std::vector<uint32_t> descending(5000);
  // Runs from 5000 down to 1.
  for (size_t i = 0; i < descending.size(); ++i) descending[i] = static_cast<uint32_t>(descending.size() - i);
  return {
      {"empty", {}},
      {"one", {7}},
      {"a few", {3, 1, 2, 3, 0xFFFFFFFFu, 0}},
      {"one kind, keywords and sequence numbers", randomValues(100000, 0x80000000u, 0x00FFFFFFu, 1)},
      {"every bit pattern", randomValues(100000, 0, 0xFFFFFFFFu, 2)},
      {"many repeats", randomValues(50000, 0x20010000u, 300, 3)},
      {"all the same", std::vector<uint32_t>(10000, 0x10000005u)},
      {"descending", descending},
  };
}

TEST(IdentifierSort, GivesWhatStdSortGives) {
  for (const SortCase& c : cases()) {
    std::vector<uint32_t> expected = c.values;
    std::sort(expected.begin(), expected.end());
    std::vector<uint32_t> sorted = c.values;
    xal::check::sortIdentifiers(&sorted);
    EXPECT_EQ(sorted, expected) << c.name;
  }
}

}  // namespace
