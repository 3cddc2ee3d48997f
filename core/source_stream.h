// The source-reading layer, with the text conventions applied on every
// platform: a carriage return right before a line feed is dropped, any other
// carriage return is kept, and a byte 0x1A ends the input.
//
// Input comes through a block buffer that applies the rules, from a file
// opened by name or from memory. Bytes that stay valid in memory (a mapped
// file, say) may instead be read in place: readers then check the bytes they
// take, and from the first one that needs conversion (a carriage return, NUL
// or 0x1A) the rest is read through the block buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/byte_scan.h"

struct XalArena;
struct XalSource;

// Who holds the bytes of a source read in place, told where the reader
// stands as it moves on. Whoever supplies them embeds this as the first
// member of its own record.
struct XalInPlace {
  void (*moved)(XalInPlace* self, const char* pos, const char* readyEnd);  // may be null
  bool (*close)(XalInPlace* self, XalArena* keeper);                       // false when closing failed
};

struct XalSource {
  const char* pos = nullptr;  // next unread character
  const char* end = nullptr;  // one past the last ready character

  // Read in place: everything in [pos, end) stays valid but may still need
  // conversion, up to `inPlaceEnd`, the end of the input.
  bool direct = false;
  const char* inPlaceStart = nullptr;
  const char* inPlaceEnd = nullptr;
  XalInPlace* holder = nullptr;  // owns the bytes read in place; null for a caller's memory

  // The block buffer of converted input, filled from a file or from memory.
  std::FILE* file = nullptr;
  const char* memory = nullptr;  // unread rest of a source in memory
  size_t memoryLeft = 0;
  char* block = nullptr;  // owned; one spare byte before `blockSize`
  size_t blockSize = 0;
  bool heldCarriageReturn = false;  // a block ended in CR: its line feed may follow
  bool ended = false;               // no more input: end of file or 0x1A
  bool failed = false;              // a read error

  // Where the bytes stand in the input as it lies: for offset.
  uint64_t rawRead = 0;              // raw bytes taken into blocks (or passed in place) so far
  uint64_t origin = 0;               // raw offset of `blockStart`, or of `inPlaceStart` in place
  const char* blockStart = nullptr;  // the first character of the block buffer's input
  uint32_t* drops = nullptr;         // owned; block indices where a dropped carriage return stood before
  size_t dropCount = 0;
};

namespace xal::source_stream {

inline constexpr size_t kDefaultBlock = size_t{1} << 16;  // stays in cache while it is scanned

enum OpenResult : unsigned char { OPEN_OK, OPEN_FAILED };

// Opens a file by name for reading; a directory is refused.
OpenResult openFile(XalSource* source, const char* path, size_t blockSize = kDefaultBlock);

// Reads from an open C stream, which close then closes.
OpenResult openStream(XalSource* source, std::FILE* file, size_t blockSize = kDefaultBlock);

// Reads from `size` bytes of memory, a block at a time like a file.
OpenResult openMemory(XalSource* source, const char* data, size_t size, size_t blockSize = kDefaultBlock);

// Reads [data, data + size) in place, `origin` being the offset of `data` in
// the input; `holder` (may be null) owns the bytes and is closed with the source.
void openInPlace(XalSource* source, const char* data, size_t size, size_t blockSize = kDefaultBlock,
                 XalInPlace* holder = nullptr, uint64_t origin = 0);

// Makes characters ready when none is; false at the end of input or on error.
bool refill(XalSource* source);

// From `pos` on, a source read in place is read through the block buffer,
// which applies the text rules; false when the buffer cannot be had or no
// character follows.
bool convertFromHere(XalSource* source);

// The slow path of peek: a byte read in place that needs conversion.
int peekConverting(XalSource* source);

// The next character without consuming it, or -1 when there is none.
inline int peek(XalSource* source) {
  if (source->pos == source->end && !refill(source)) return -1;
  if (source->direct && xal::byte_scan::isTextSpecial(*source->pos)) return peekConverting(source);
  return static_cast<unsigned char>(*source->pos);
}

// The offset, in the input as it lies (before a carriage return is dropped
// or 0x1A ends it), of the next character the reader would return; at the
// end of the input, where that end lies. Exact whenever a character is ready
// (after peek); between two blocks of a file, which the reader has not read
// on into, it is where the raw bytes read so far end.
uint64_t offset(const XalSource* source);

// Closes the source; false when closing failed. The holder of bytes read in
// place may hand them to `keeper` for the texts that point into them.
bool close(XalSource* source, XalArena* keeper = nullptr);

}  // namespace xal::source_stream
