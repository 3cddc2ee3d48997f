// Buffered output: the console and the record file. A failed write is
// remembered and later writes are dropped, so the caller checks once at the end.
// A stream writes its buffer to a standard C stream, grows it in memory, or
// hands it to a device that another part of the system supplies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/text.h"

struct XalOut;

// Where a stream's bytes go instead of a standard C stream (a descriptor, a
// writer thread). Whoever opens such a stream embeds this as the first member
// of its own record, so that the functions can find the rest.
struct XalOutDevice {
  bool (*write)(XalOut* out, const char* bytes, size_t size);  // false on an error
  void (*spill)(XalOut* out);  // takes the full buffer (a writer thread); null: the buffer is written with `write`
  bool (*flush)(XalOut* out);  // false once any write has failed
  bool (*close)(XalOut* out);  // flushes and lets go of the target
  void (*passing)(XalOut* out, const char* text);  // a kept text from `passFrom` on is written next
};

struct XalOut {
  std::FILE* file = nullptr;  // the target of a plain stream; closed by close
  char* buffer = nullptr;     // owned
  size_t capacity = 0;
  size_t used = 0;
  bool failed = false;
  bool grows = false;                // a stream in memory: its buffer grows instead of being written
  XalOutDevice* device = nullptr;    // when set, the bytes go there instead of `file`
  uintptr_t passFrom = UINTPTR_MAX;  // kept texts at this address or above are told to the device first
  bool lent = false;                 // the buffer is the caller's (see lend): close does not free it
};

namespace xal::out_stream {

inline constexpr size_t kDefaultBuffer = size_t{1} << 16;  // stays in cache while the system copies it

// Flushes so that `size` bytes fit in the buffer; false when they cannot.
bool flushForRoom(XalOut* out, size_t size);

// "00" to "FF": two upper-case hex digits for every byte value.
inline constexpr struct HexPairs {
  char digits[512];
  constexpr HexPairs() : digits() {
    for (int b = 0; b < 256; ++b) {
      digits[2 * b] = "0123456789ABCDEF"[b >> 4];
      digits[2 * b + 1] = "0123456789ABCDEF"[b & 0xF];
    }
  }
} kHexPairs{};

#if defined(__SSE2__)
// The sixteen upper-case hex digits of `value`, most significant first, as
// one vector: each nibble becomes '0' + n, plus 7 from 10 up.
inline __m128i hexDigits16(uint64_t value) {
  const __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(__builtin_bswap64(value)));
  const __m128i low = _mm_set1_epi8(0x0F);
  const __m128i nibbles = _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi64(bytes, 4), low), _mm_and_si128(bytes, low));
  const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(nibbles, _mm_set1_epi8(9)), _mm_set1_epi8(7));
  return _mm_add_epi8(_mm_add_epi8(nibbles, _mm_set1_epi8('0')), letters);
}
#endif

// The low `bytes` bytes of `value` as upper-case hex, most significant first.
inline char* hexBytes(char* at, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    std::memcpy(at + 2 * (bytes - 1 - i), kHexPairs.digits + 2 * ((value >> (8 * i)) & 0xFF), 2);
  }
  return at + 2 * bytes;
}

// Eight upper-case hex digits of `value` at `at` ("%08X" of a 32-bit value).
inline char* hex8(char* at, uint32_t value) {
#if defined(__SSE2__)
  _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm_srli_si128(hexDigits16(value), 8));  // the low eight
  return at + 8;
#else
  return hexBytes(at, value, 4);
#endif
}

// Upper-case hex of `value`, at least eight digits ("%08X" of a wider value).
inline char* hexAtLeast8(char* at, uint64_t value) {
  int digits = (64 - __builtin_clzll(value | 1) + 3) / 4;
  if (digits < 8) digits = 8;
#if defined(__SSE2__)
  // The digits are the last `digits` of sixteen: two stores of eight that may overlap.
  alignas(16) char all[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(all), hexDigits16(value));
  std::memcpy(at, all + 16 - digits, 8);
  std::memcpy(at + digits - 8, all + 8, 8);
  return at + digits;
#else
  if (digits % 2 == 1) {  // an odd count starts with a single digit
    *at++ = "0123456789ABCDEF"[(value >> (4 * (digits - 1))) & 0xF];
    --digits;
  }
  return hexBytes(at, value, digits / 2);
#endif
}

// A stream into the open C stream `file` (its own buffering turned off: this
// one buffers). False when the buffer cannot be allocated; the stream then
// writes unbuffered.
bool open(XalOut* out, std::FILE* file, size_t capacity = kDefaultBuffer);

// A stream into `device`, with a buffer of `capacity` bytes; false as above.
bool openDevice(XalOut* out, XalOutDevice* device, size_t capacity = kDefaultBuffer);

// Large enough for every piece that is reserved (an echo line), small enough
// for the caller's frame.
inline constexpr size_t kSpareBuffer = 256;

// A stream left without a buffer by a failed allocation writes through
// `spare` (`size` bytes, which outlive the stream) instead: a console then
// still prints every line, only in more pieces.
void lend(XalOut* out, char* spare, size_t size);

// A stream into memory whose buffer grows as it fills; `failed` once memory
// runs out. Close frees it.
void openMemory(XalOut* out);

// The slow path of write: the buffer is full or the piece is large.
void writeThrough(XalOut* out, const char* bytes, size_t size);

inline void write(XalOut* out, const char* bytes, size_t size) {
  if (size <= out->capacity - out->used) {
    std::memcpy(out->buffer + out->used, bytes, size);
    out->used += size;
  } else {
    writeThrough(out, bytes, size);
  }
}

// Room for `size` bytes at the end of the buffer, or nullptr when the stream
// has no buffer that large; the caller fills it and calls commit.
inline char* reserve(XalOut* out, size_t size) {
  if (size > out->capacity - out->used && !flushForRoom(out, size)) return nullptr;
  return out->buffer + out->used;
}

inline void commit(XalOut* out, char* end) { out->used = static_cast<size_t>(end - out->buffer); }

inline void text(XalOut* out, std::string_view s) { write(out, s.data(), s.size()); }

inline void byte(XalOut* out, char c) {
  if (out->used < out->capacity) {
    out->buffer[out->used++] = c;
  } else {
    write(out, &c, 1);
  }
}

// A 32-bit word, least significant byte first.
void word(XalOut* out, uint32_t value);

// A NUL-terminated text and its NUL.
void textWithNul(XalOut* out, const char* s);
void textWithNul(XalOut* out, const XalText& text);

// Upper-case hex, at least eight digits ("%08X").
void hex(XalOut* out, uint64_t value);

// Unsigned decimal ("%zu").
void decimal(XalOut* out, uint64_t value);

// Writes what is buffered; false once any write has failed.
bool flush(XalOut* out);

// Flushes, frees the buffer and closes the target; false on any failure.
bool close(XalOut* out);

}  // namespace xal::out_stream
