// An in-place radix sort on the identifiers' bytes, most significant first:
// each pass counts the bytes, then swaps every identifier into its bucket.
#include "tools/xaledit/check/identifier_sort.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace xal::check {

namespace {

constexpr size_t kBuckets = 256;
constexpr size_t kFewEnough = 64;  // a bucket this small is left to a comparison sort

using Bounds = std::array<size_t, kBuckets + 1>;

unsigned digitOf(uint32_t value, unsigned shift) { return (value >> shift) & 0xFFu; }

// Where each bucket of this byte starts; bounds[kBuckets] is the end.
Bounds bucketBounds(const uint32_t* values, size_t count, unsigned shift) {
  Bounds bounds{};
  for (size_t i = 0; i < count; ++i) ++bounds[digitOf(values[i], shift) + 1];
  for (size_t b = 1; b <= kBuckets; ++b) bounds[b] += bounds[b - 1];
  return bounds;
}

// Moves every value into its bucket by cycles of swaps.
void scatter(uint32_t* values, const Bounds& bounds, unsigned shift) {
  std::array<size_t, kBuckets> next{};
  std::copy(bounds.begin(), bounds.end() - 1, next.begin());
  for (size_t b = 0; b < kBuckets; ++b) {
    while (next[b] < bounds[b + 1]) {
      uint32_t value = values[next[b]];
      for (unsigned d = digitOf(value, shift); d != b; d = digitOf(value, shift)) std::swap(value, values[next[d]++]);
      values[next[b]++] = value;
    }
  }
}

void sortFrom(uint32_t* values, size_t count, unsigned shift) {
  if (count <= kFewEnough) {
    std::sort(values, values + count);
    return;
  }
  const Bounds bounds = bucketBounds(values, count, shift);
  scatter(values, bounds, shift);
  if (shift == 0) return;
  for (size_t b = 0; b < kBuckets; ++b) sortFrom(values + bounds[b], bounds[b + 1] - bounds[b], shift - 8);
}

}  // namespace

void sortIdentifiers(std::vector<uint32_t>* identifiers) { sortFrom(identifiers->data(), identifiers->size(), 24); }

}  // namespace xal::check
