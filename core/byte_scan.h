// Scanning a run of bytes for the few that the text conventions care about.
#pragma once

#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace xal::scan {

// The first carriage return, NUL or 0x1A in [bytes, bytes + size), or nullptr.
const char* findTextSpecial(const char* bytes, size_t size);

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

}  // namespace xal::scan
