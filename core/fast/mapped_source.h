// Sources read in place from a mapping of the file: a regular file is mapped
// and read where it lies while its bytes need no conversion, so that kept
// texts can point into it; pages the reader has passed are handed back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/fast/mapped_trail.h"
#include "core/source_stream.h"

// A source this large is worth helper threads (page advice, record writing);
// a smaller one is read and written on the caller's thread alone.
inline constexpr size_t kXalLargeSource = size_t{8} << 20;

struct XalMappedFile {
  XalInPlace inPlace;  // first: the source knows only this
  int fd = -1;
  const char* mapped = nullptr;
  size_t size = 0;
  uint64_t device = 0;
  uint64_t inode = 0;
  XalTrail trail;                    // its worker lives inside the mapping: closing the file stops it first
  const char* prefetched = nullptr;  // the pages before it are asked for already
};

namespace xal::fast {

// Opens `path` for reading: a regular file that is not empty is mapped and
// read in place, with a page worker when it is large and `pageWorker`
// allows one (else its pages come in as the reader touches them); any other file
// through the block buffer; a directory is refused.
xal::source_stream::OpenResult openSource(XalSource* source, const char* path,
                                          size_t blockSize = xal::source_stream::kDefaultBlock, bool pageWorker = true);

// The mapped file behind `source`, or null when it is not read from one.
const XalMappedFile* mappedFileOf(const XalSource* source);

}  // namespace xal::fast
