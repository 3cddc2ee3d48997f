// Buffered output to a file descriptor: the console and the record file.
// A failed write is remembered and later writes are dropped, so the caller
// checks once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text.h"

struct XalOut {
  int fd = -1;
  char* buffer = nullptr;  // owned
  size_t capacity = 0;
  size_t used = 0;
  bool failed = false;
};

namespace xal::out {

inline constexpr size_t kDefaultBuffer = size_t{1} << 18;

// False when the buffer cannot be allocated; the stream then writes unbuffered.
bool open(XalOut* out, int fd, size_t capacity = kDefaultBuffer);

void write(XalOut* out, const char* bytes, size_t size);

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

// Upper-case hex, zero-padded to at least `minDigits` digits ("%08X").
void hex(XalOut* out, uint64_t value, int minDigits = 8);

// Unsigned decimal ("%zu").
void decimal(XalOut* out, uint64_t value);

// Writes what is buffered; false once any write has failed.
bool flush(XalOut* out);

// Flushes, frees the buffer and closes the descriptor; false on any failure.
bool close(XalOut* out);

}  // namespace xal::out
