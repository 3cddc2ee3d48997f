// One pass over the bytes, sixteen at a time where the machine allows it.
#include "byte_scan.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xal::scan {

namespace {

bool isTextSpecial(char c) { return c == '\r' || c == '\0' || c == 0x1A; }

}  // namespace

const char* findTextSpecial(const char* bytes, size_t size) {
  size_t at = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i nul = _mm_setzero_si128();
  const __m128i sub = _mm_set1_epi8(0x1A);
  for (; at + 16 <= size; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, nul)),
                                      _mm_cmpeq_epi8(chunk, sub));
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return bytes + at + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  for (; at < size; ++at) {
    if (isTextSpecial(bytes[at])) return bytes + at;
  }
  return nullptr;
}

}  // namespace xal::scan
