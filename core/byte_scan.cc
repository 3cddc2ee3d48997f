// One pass over the bytes, 32 or 16 at a time where the machine allows it.
#include "byte_scan.h"

#include <cstdint>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define XAL_SCAN_X86 1
#endif

namespace xal::scan {

namespace {

bool isTextSpecial(char c) { return c == '\r' || c == '\0' || c == 0x1A; }

const char* findTail(const char* bytes, size_t at, size_t size) {
  for (; at < size; ++at) {
    if (isTextSpecial(bytes[at])) return bytes + at;
  }
  return nullptr;
}

#if XAL_SCAN_X86
// One shuffle and one compare per 32 bytes: the table, looked up by a byte's
// low four bits, holds the special byte with those bits (NUL, 0x1A, CR) and
// 0x80 elsewhere; a byte equals its entry only when it is special, and bytes
// from 0x80 up look up 0.
__attribute__((target("avx2"))) __m256i specialHits(__m256i chunk) {
  const __m256i table = _mm256_setr_epi8(0, -128, -128, -128, -128, -128, -128, -128, -128, -128, 0x1A, -128, -128,
                                         '\r', -128, -128, 0, -128, -128, -128, -128, -128, -128, -128, -128, -128,
                                         0x1A, -128, -128, '\r', -128, -128);
  return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, chunk), chunk);
}

__attribute__((target("avx2"))) const char* findAvx2(const char* bytes, size_t size) {
  size_t at = 0;
  for (; at + 64 <= size; at += 64) {
    const __m256i first = specialHits(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at)));
    const __m256i second = specialHits(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + 32)));
    if (_mm256_testz_si256(_mm256_or_si256(first, second), _mm256_or_si256(first, second))) continue;
    const auto low = static_cast<uint32_t>(_mm256_movemask_epi8(first));
    const auto high = static_cast<uint32_t>(_mm256_movemask_epi8(second));
    return bytes + at + __builtin_ctzll((uint64_t{high} << 32) | low);
  }
  for (; at + 32 <= size; at += 32) {
    const auto mask = static_cast<uint32_t>(
        _mm256_movemask_epi8(specialHits(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at)))));
    if (mask != 0) return bytes + at + __builtin_ctz(mask);
  }
  return findTail(bytes, at, size);
}

const char* findSse2(const char* bytes, size_t size) {
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i nul = _mm_setzero_si128();
  const __m128i sub = _mm_set1_epi8(0x1A);
  size_t at = 0;
  for (; at + 16 <= size; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, nul)), _mm_cmpeq_epi8(chunk, sub));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return bytes + at + __builtin_ctz(mask);
  }
  return findTail(bytes, at, size);
}
#endif

}  // namespace

const char* findTextSpecial(const char* bytes, size_t size) {
#if XAL_SCAN_X86
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  return hasAvx2 ? findAvx2(bytes, size) : findSse2(bytes, size);
#else
  return findTail(bytes, 0, size);
#endif
}

}  // namespace xal::scan
