// The source-reading layer: a source file (or a block of memory) read in large
// blocks, with the text conventions applied on every platform: a carriage
// return right before a line feed is dropped, any other carriage return is
// kept, and a byte 0x1A ends the input.
#pragma once

#include <cstddef>

struct XalSource {
  int fd = -1;                     // -1 for a source in memory
  const char* memory = nullptr;    // unread rest of a source in memory
  size_t memoryLeft = 0;
  char* block = nullptr;           // owned; one spare byte before `blockSize`
  size_t blockSize = 0;
  const char* pos = nullptr;       // next unread character
  const char* end = nullptr;       // one past the last ready character
  bool heldCarriageReturn = false;  // a block ended in CR: its line feed may follow
  bool ended = false;              // no more input: end of file or 0x1A
  bool failed = false;             // a read error
};

namespace xal::source {

inline constexpr size_t kDefaultBlock = size_t{1} << 18;

enum OpenResult : unsigned char { OPEN_OK, OPEN_FAILED };

// Opens a file by name for reading; a directory is refused.
OpenResult openFile(XalSource* source, const char* path, size_t blockSize = kDefaultBlock);

// Reads from `size` bytes of memory, a block at a time like a file.
OpenResult openMemory(XalSource* source, const char* data, size_t size,
                      size_t blockSize = kDefaultBlock);

// Makes characters ready when none is; false at the end of input or on error.
bool refill(XalSource* source);

// The next character without consuming it, or -1 when there is none.
inline int peek(XalSource* source) {
  if (source->pos == source->end && !refill(source)) return -1;
  return static_cast<unsigned char>(*source->pos);
}

// Closes the file; false when closing failed.
bool close(XalSource* source);

}  // namespace xal::source
