// Scanning a run of bytes for the few that the text conventions care about.
#pragma once

#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xal::byte_scan {

// The bytes that a source cannot be read in place past: a carriage return
// (dropped before a line feed), a NUL (it ends a field's text) and 0x1A (it
// ends the input).
inline bool isTextSpecial(char c) { return c == '\r' || c == '\0' || c == 0x1A; }

// The first `c` or special byte in [bytes, bytes + size), or nullptr; `c`
// itself is never special. One pass for a field read in place.
const char* findByteOrTextSpecial(const char* bytes, size_t size, char c);

#if defined(__SSE2__)
// The same, 16 bytes at a time, for machines without AVX2.
const char* findByteOrTextSpecialSse2(const char* bytes, size_t size, char c);

// Bit i set where byte i of `chunk` is special.
inline unsigned textSpecialMask(__m128i chunk) {
  const __m128i hits =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(chunk, _mm_setzero_si128())),
                   _mm_cmpeq_epi8(chunk, _mm_set1_epi8(0x1A)));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// The first `c` in a short run of bytes, or nullptr: inline, for the short
// fields where a call to memchr costs more than the search.
inline const char* findByteNear(const char* bytes, size_t size, char c) {
  size_t at = 0;
#if defined(__SSE2__)
  const __m128i needle = _mm_set1_epi8(c);
  for (; at + 16 <= size; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, needle)));
    if (mask != 0) return bytes + at + __builtin_ctz(mask);
  }
#endif
  for (; at < size; ++at) {
    if (bytes[at] == c) return bytes + at;
  }
  return nullptr;
}

}  // namespace xal::byte_scan
