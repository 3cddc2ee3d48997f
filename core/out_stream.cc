// Buffered writes with the error remembered.
#include "core/out_stream.h"

#include <cstdlib>
#include <cstring>

namespace xal::out_stream {

namespace {

// Writes bytes past the buffer to the stream's target.
void emit(XalOut* out, const char* bytes, size_t size) {
  if (out->failed || size == 0) return;
  const bool written = out->device != nullptr ? out->device->write(out, bytes, size)
                                              : out->file != nullptr && std::fwrite(bytes, 1, size, out->file) == size;
  if (!written) out->failed = true;
}

// Empties the full buffer into the target.
void spill(XalOut* out) {
  if (out->device != nullptr && out->device->spill != nullptr) {
    out->device->spill(out);
    return;
  }
  emit(out, out->buffer, out->used);
  out->used = 0;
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

bool allocateBuffer(XalOut* out, size_t capacity) {
  out->buffer = static_cast<char*>(std::malloc(capacity));
  out->capacity = out->buffer ? capacity : 0;
  return out->buffer != nullptr;
}

}  // namespace

void lend(XalOut* out, char* spare, size_t size) {
  if (out->buffer != nullptr || out->grows) return;
  out->buffer = spare;
  out->capacity = size;
  out->lent = true;
}

void openMemory(XalOut* out) {
  *out = XalOut{};
  out->grows = true;
}

bool open(XalOut* out, std::FILE* file, size_t capacity) {
  *out = XalOut{};
  out->file = file;
  if (file != nullptr) std::setvbuf(file, nullptr, _IONBF, 0);
  return allocateBuffer(out, capacity);
}

bool openDevice(XalOut* out, XalOutDevice* device, size_t capacity) {
  *out = XalOut{};
  out->device = device;
  return allocateBuffer(out, capacity);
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
  if (out->device != nullptr && out->device->spill != nullptr) {
    // A device that takes whole buffers gets them a buffer at a time, however large the piece.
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
  // A piece as large as the buffer goes out as it is, without a copy.
  spill(out);
  if (size < out->capacity) {
    std::memcpy(out->buffer, bytes, size);
    out->used = size;
  } else {
    emit(out, bytes, size);
  }
}

void word(XalOut* out, uint32_t value) {
  const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                         static_cast<char>(value >> 24)};
  write(out, bytes, 4);
}

void textWithNul(XalOut* out, const char* s) { write(out, s, std::strlen(s) + 1); }

void textWithNul(XalOut* out, const XalText& text) {
  // Only a device that asked for it sets `passFrom`: the common case costs one comparison.
  if (reinterpret_cast<uintptr_t>(text.bytes) >= out->passFrom) out->device->passing(out, text.bytes);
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
  if (out->device != nullptr) return out->device->flush(out);
  spill(out);
  if (out->file != nullptr && std::fflush(out->file) != 0) out->failed = true;
  return !out->failed;
}

bool close(XalOut* out) {
  bool ok = true;
  if (out->device != nullptr) {
    ok = out->device->close(out);
  } else {
    ok = flush(out);
    if (out->file != nullptr && std::fclose(out->file) != 0) ok = false;
  }
  if (!out->lent) std::free(out->buffer);
  *out = XalOut{};
  return ok;
}

}  // namespace xal::out_stream
