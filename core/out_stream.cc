// Large-buffer writes with the error remembered.
#include "out_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "out_background.h"

namespace xal::out {

namespace {

void writeAll(XalOut* out, const char* bytes, size_t size) {
  if (!out->failed && !writeFully(out->fd, bytes, size)) out->failed = true;
}

// Empties the full buffer: written here, or handed to the background writer.
void spill(XalOut* out) {
  if (out->background != nullptr) {
    handOff(out);
  } else {
    if (out->used > 0) writeAll(out, out->buffer, out->used);
    out->used = 0;
  }
}

// Room for `size` more bytes in a stream in memory; false once memory runs out.
bool grow(XalOut* out, size_t size) {
  if (out->failed) return false;
  size_t capacity = out->capacity < kDefaultBuffer ? kDefaultBuffer : out->capacity;
  while (capacity - out->used < size) capacity *= 2;
  auto* bigger = static_cast<char*>(std::realloc(out->buffer, capacity));
  if (bigger == nullptr) {
    out->failed = true;
    return false;
  }
  out->buffer = bigger;
  out->capacity = capacity;
  return true;
}

}  // namespace

bool writeFully(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void openMemory(XalOut* out) {
  *out = XalOut{};
  out->grows = true;
}

bool open(XalOut* out, int fd, size_t capacity) {
  *out = XalOut{};
  out->fd = fd;
  out->buffer = static_cast<char*>(std::malloc(capacity));
  out->capacity = out->buffer ? capacity : 0;
  return out->buffer != nullptr;
}

bool flushForRoom(XalOut* out, size_t size) {
  if (out->grows) return size <= out->capacity - out->used || grow(out, size);
  spill(out);
  return !out->failed && size <= out->capacity;
}

void writeThrough(XalOut* out, const char* bytes, size_t size) {
  if (out->failed) return;
  if (out->grows) {
    if (!grow(out, size)) return;
    std::memcpy(out->buffer + out->used, bytes, size);
    out->used += size;
    return;
  }
  if (out->background != nullptr) {
    // A buffer at a time, however large the piece: the writer thread still writes them all.
    while (size > 0 && !out->failed) {
      if (out->used == out->capacity) spill(out);
      const size_t piece = size < out->capacity - out->used ? size : out->capacity - out->used;
      std::memcpy(out->buffer + out->used, bytes, piece);
      out->used += piece;
      bytes += piece;
      size -= piece;
    }
    return;
  }
  spill(out);
  if (size < out->capacity) {
    std::memcpy(out->buffer, bytes, size);
    out->used = size;
  } else {
    writeAll(out, bytes, size);
  }
}

void word(XalOut* out, uint32_t value) {
  const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                         static_cast<char>(value >> 24)};
  write(out, bytes, 4);
}

void textWithNul(XalOut* out, const char* s) { write(out, s, std::strlen(s) + 1); }

void textWithNul(XalOut* out, const XalText& text) {
  if (out->trail != nullptr) xal::trail::follow(out->trail, text.bytes);
  write(out, text.bytes, text.length);
  byte(out, '\0');
}

void hex(XalOut* out, uint64_t value) {
  char digits[16];
  write(out, digits, static_cast<size_t>(hexAtLeast8(digits, value) - digits));
}

void decimal(XalOut* out, uint64_t value) {
  char digits[20];
  int n = 0;
  do {
    digits[19 - n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  write(out, digits + 20 - n, static_cast<size_t>(n));
}

bool flush(XalOut* out) {
  if (out->grows) return !out->failed;
  if (out->background != nullptr) return drain(out);
  spill(out);
  return !out->failed;
}

bool close(XalOut* out) {
  bool ok = out->background != nullptr ? endBackground(out) : flush(out);
  std::free(out->buffer);
  out->buffer = nullptr;
  out->capacity = 0;
  if (out->fd >= 0 && ::close(out->fd) != 0) ok = false;
  out->fd = -1;
  return ok;
}

}  // namespace xal::out
