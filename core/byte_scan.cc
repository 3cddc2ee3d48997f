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
__attribute__((target("avx2"))) const char* findAvx2(const char* bytes, size_t size) {
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i nul = _mm256_setzero_si256();
  const __m256i sub = _mm256_set1_epi8(0x1A);
  size_t at = 0;
  for (; at + 32 <= size; at += 32) {
    const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
    const __m256i hits = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(chunk, cr), _mm256_cmpeq_epi8(chunk, nul)),
                                         _mm256_cmpeq_epi8(chunk, sub));
    const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(hits));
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
