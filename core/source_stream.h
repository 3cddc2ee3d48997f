// The source-reading layer, with the text conventions applied on every
// platform: a carriage return right before a line feed is dropped, any other
// carriage return is kept, and a byte 0x1A ends the input.
//
// A regular file is mapped into memory and read in place while its bytes need
// no conversion (no carriage return, NUL or 0x1A), so that kept texts can point
// into it. A reader that meets such a byte converts from there on; from then,
// and for every other source (pipes, devices, memory), the input is read
// through a block buffer that applies the rules.
#pragma once

#include <cstddef>
#include <cstdint>

#include "byte_scan.h"
#include "mapped_trail.h"

struct XalArena;

struct XalSource {
  int fd = -1;
  const char* pos = nullptr;  // next unread character
  const char* end = nullptr;  // one past the last ready character

  // A mapped file read in place; everything in [pos, end) stays valid but may
  // still need conversion: readers check the bytes they take.
  bool direct = false;
  const char* mapped = nullptr;  // start of the mapping
  size_t mappedSize = 0;
  const char* mappedEnd = nullptr;  // end of the input within the mapping
  uint64_t device = 0;
  uint64_t inode = 0;
  XalTrail trail;                    // hands back the pages the reader has passed
  const char* prefetched = nullptr;  // the pages before it are asked for already

  // The block buffer of converted input.
  const char* memory = nullptr;  // unread rest of a source in memory
  size_t memoryLeft = 0;
  char* block = nullptr;  // owned; one spare byte before `blockSize`
  size_t blockSize = 0;
  bool heldCarriageReturn = false;  // a block ended in CR: its line feed may follow
  uint64_t rawRead = 0;             // raw bytes taken into blocks so far

  // Where the block's first character stands in the raw input, for offset().
  const char* blockStart = nullptr;
  const char* blockRaw = nullptr;  // its raw bytes, when the source is in memory
  uint64_t blockRawOffset = 0;
  mutable const char* seenPos = nullptr;  // offset()'s last answer, which the next one goes on from
  mutable const char* seenRaw = nullptr;
  mutable uint64_t seenOffset = 0;
  bool ended = false;               // no more input: end of file or 0x1A
  bool failed = false;              // a read error
};

namespace xal::source {

inline constexpr size_t kDefaultBlock = size_t{1} << 16;  // stays in cache while it is scanned

// A source this large is worth helper threads (page advice, record writing);
// a smaller one is read and written on the caller's thread alone.
inline constexpr size_t kLargeSource = size_t{8} << 20;

enum OpenResult : unsigned char { OPEN_OK, OPEN_FAILED };

// Opens a file by name for reading; a directory is refused.
OpenResult openFile(XalSource* source, const char* path, size_t blockSize = kDefaultBlock);

// Reads from `size` bytes of memory, a block at a time like a file.
OpenResult openMemory(XalSource* source, const char* data, size_t size, size_t blockSize = kDefaultBlock);

// A second reader of `whole`'s mapping, in place from `at` (within it) to the
// mapping's end: for a helper that reads part of a large source. It gives no
// page advice; closeView frees what it holds and leaves the mapping alone.
void openView(XalSource* view, const XalSource* whole, const char* at);
void closeView(XalSource* view);

// Makes characters ready when none is; false at the end of input or on error.
bool refill(XalSource* source);

// From `pos` on, a mapped source is read through the block buffer, which
// applies the text rules; false when the buffer cannot be had or no
// character follows.
bool convertFromHere(XalSource* source);

// The slow path of peek: a byte read in place that needs conversion.
int peekConverting(XalSource* source);

// The next character without consuming it, or -1 when there is none.
inline int peek(XalSource* source) {
  if (source->pos == source->end && !refill(source)) return -1;
  if (source->direct && xal::scan::isTextSpecial(*source->pos)) return peekConverting(source);
  return static_cast<unsigned char>(*source->pos);
}

// Raw offset of the next unread character in the input as stored, carriage
// returns and all. A source read through a pipe counts the carriage returns
// dropped before its current block only.
uint64_t offset(const XalSource* source);

// Closes the file; false when closing failed. A mapping goes to `keeper`,
// which keeps it for the texts that point into it (unmapped when null).
bool close(XalSource* source, XalArena* keeper = nullptr);

}  // namespace xal::source
