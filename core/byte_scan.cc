// One pass over the bytes, 64, 32 or 16 at a time where the machine allows it.
#include "core/byte_scan.h"

#include <cstdint>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define XAL_SCAN_X86 1
#endif

namespace xal::byte_scan {

namespace {

const char* findTail(const char* bytes, size_t at, size_t size, char c) {
  for (; at < size; ++at) {
    if (bytes[at] == c || isTextSpecial(bytes[at])) return bytes + at;
  }
  return nullptr;
}

#if XAL_SCAN_X86
// One shuffle and two compares per 32 bytes: the table, looked up by a byte's
// low four bits, holds the special byte with those bits (NUL, 0x1A, CR) and
// 0x80 elsewhere; a byte equals its entry only when it is special, and bytes
// from 0x80 up look up 0.
__attribute__((target("avx2"))) __m256i hitsOf(__m256i chunk, __m256i needle) {
  // clang-format off
  const __m256i table = _mm256_setr_epi8(
      0, -128, -128, -128, -128, -128, -128, -128, -128, -128, 0x1A, -128, -128, '\r', -128, -128,   // each lane
      0, -128, -128, -128, -128, -128, -128, -128, -128, -128, 0x1A, -128, -128, '\r', -128, -128);  // alike
  // clang-format on
  const __m256i special = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, chunk), chunk);
  return _mm256_or_si256(special, _mm256_cmpeq_epi8(chunk, needle));
}

__attribute__((target("avx2"))) const char* findAvx2(const char* bytes, size_t size, char c) {
  const __m256i needle = _mm256_set1_epi8(c);
  size_t at = 0;
  for (; at + 64 <= size; at += 64) {
    const __m256i first = hitsOf(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at)), needle);
    const __m256i second = hitsOf(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + 32)), needle);
    const __m256i either = _mm256_or_si256(first, second);
    if (_mm256_testz_si256(either, either)) continue;
    const auto low = static_cast<uint32_t>(_mm256_movemask_epi8(first));
    const auto high = static_cast<uint32_t>(_mm256_movemask_epi8(second));
    return bytes + at + __builtin_ctzll((uint64_t{high} << 32) | low);
  }
  for (; at + 32 <= size; at += 32) {
    const auto mask = static_cast<uint32_t>(
        _mm256_movemask_epi8(hitsOf(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at)), needle)));
    if (mask != 0) return bytes + at + __builtin_ctz(mask);
  }
  return findTail(bytes, at, size, c);
}
#endif

}  // namespace

#if defined(__SSE2__)
const char* findByteOrTextSpecialSse2(const char* bytes, size_t size, char c) {
  const __m128i needle = _mm_set1_epi8(c);
  size_t at = 0;
  for (; at + 16 <= size; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const unsigned mask =
        textSpecialMask(chunk) | static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, needle)));
    if (mask != 0) return bytes + at + __builtin_ctz(mask);
  }
  return findTail(bytes, at, size, c);
}
#endif

const char* findByteOrTextSpecial(const char* bytes, size_t size, char c) {
#if XAL_SCAN_X86
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  return hasAvx2 ? findAvx2(bytes, size, c) : findByteOrTextSpecialSse2(bytes, size, c);
#else
  return findTail(bytes, 0, size, c);
#endif
}

}  // namespace xal::byte_scan
