// Buffered output to a file descriptor: the console and the record file.
// A failed write is remembered and later writes are dropped, so the caller
// checks once at the end.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "mapped_trail.h"
#include "text.h"

struct XalOut {
  int fd = -1;
  char* buffer = nullptr;  // owned
  size_t capacity = 0;
  size_t used = 0;
  bool failed = false;
  XalTrail* trail = nullptr;  // when set, kept texts written from a mapped source hand back its pages
};

namespace xal::out {

inline constexpr size_t kDefaultBuffer = size_t{1} << 16;  // stays in cache while the system copies it

// Flushes so that `size` bytes fit in the buffer; false when they cannot.
bool flushForRoom(XalOut* out, size_t size);

// The eight upper-case hex digits of `value`, most significant first, as the
// bytes of a word in memory order: each nibble is spread into its own byte,
// then turned into '0'..'9' or 'A'..'F' without a branch or a table.
inline uint64_t hexWord(uint32_t value) {
  uint64_t x = value;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
  x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;  // nibble i in byte i
  if constexpr (std::endian::native == std::endian::little) x = __builtin_bswap64(x);
  const uint64_t letters = ((x + 0x0606060606060606ull) >> 4) & 0x0101010101010101ull;  // nibbles 10..15
  return x + 0x3030303030303030ull + letters * 7;  // 'A' - '0' - 10 == 7
}

// Eight upper-case hex digits of `value` at `at` ("%08X" of a 32-bit value).
inline char* hex8(char* at, uint32_t value) {
  const uint64_t digits = hexWord(value);
  std::memcpy(at, &digits, 8);
  return at + 8;
}

// Upper-case hex of `value`, at least eight digits ("%08X" of a wider value).
inline char* hexAtLeast8(char* at, uint64_t value) {
  const auto high = static_cast<uint32_t>(value >> 32);
  if (high != 0) {
    const int digits = (32 - __builtin_clz(high) + 3) / 4;
    const uint64_t word = hexWord(high);
    std::memcpy(at, reinterpret_cast<const char*>(&word) + 8 - digits, static_cast<size_t>(digits));
    at += digits;
  }
  return hex8(at, static_cast<uint32_t>(value));
}

// False when the buffer cannot be allocated; the stream then writes unbuffered.
bool open(XalOut* out, int fd, size_t capacity = kDefaultBuffer);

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

// Flushes, frees the buffer and closes the descriptor; false on any failure.
bool close(XalOut* out);

}  // namespace xal::out
