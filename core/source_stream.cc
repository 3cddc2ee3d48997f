// Mapped and block reading of sources, and the text conventions.
#include "source_stream.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "byte_scan.h"
#include "zero_alloc.h"

namespace xal::source {

namespace {

constexpr char kEndOfText = 0x1A;
constexpr size_t kDirectWindow = size_t{1} << 16;  // made ready a window at a time

bool allocateBlock(XalSource* source, size_t blockSize) {
  if (blockSize == 0) blockSize = 1;
  source->block = static_cast<char*>(std::malloc(blockSize + 1));
  source->blockSize = blockSize;
  source->pos = source->end = source->block;
  return source->block != nullptr;
}

// Raw bytes into `into`: the count, 0 at the end, -1 on a read error.
long readRaw(XalSource* source, char* into, size_t room) {
  if (source->fd < 0 || source->memory != nullptr) {
    const size_t n = source->memoryLeft < room ? source->memoryLeft : room;
    if (n > 0) std::memcpy(into, source->memory, n);
    xal::trail::passed(&source->trail, source->memory);
    source->memory += n;
    source->memoryLeft -= n;
    return static_cast<long>(n);
  }
  for (;;) {
    const ssize_t n = ::read(source->fd, into, room);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) return -1;
  }
}

// Drops each carriage return that a line feed follows, in place; returns the new end.
char* dropCarriageReturns(char* start, char* end) {
  char* cr = static_cast<char*>(std::memchr(start, '\r', static_cast<size_t>(end - start)));
  if (cr == nullptr) return end;
  char* out = cr;
  for (char* in = cr; in < end; ++in) {
    if (*in == '\r' && in + 1 < end && in[1] == '\n') continue;
    *out++ = *in;
  }
  return out;
}

void startBlock(XalSource* source, char* start, char* end) {
  if (char* stop = static_cast<char*>(std::memchr(start, kEndOfText, static_cast<size_t>(end - start)))) {
    end = stop;
    source->ended = true;
  }
  end = dropCarriageReturns(start, end);
  // A carriage return at the end of a block waits for the next block, which
  // tells whether a line feed follows it.
  if (!source->ended && end > start && end[-1] == '\r') {
    --end;
    source->heldCarriageReturn = true;
  }
  source->pos = start;
  source->end = end;
}

void noteBlockStart(XalSource* source, const char* start, uint64_t rawOffset, const char* raw) {
  source->blockStart = start;
  source->blockRawOffset = rawOffset;
  source->blockRaw = raw;
  source->seenPos = nullptr;
}

bool refillBlock(XalSource* source) {
  while (source->pos == source->end) {
    if (source->ended || source->failed || source->block == nullptr) return false;
    char* start = source->block + 1;  // the spare byte takes a held carriage return
    const char* raw = source->memory;
    const long n = readRaw(source, start, source->blockSize);
    if (n < 0) {
      source->failed = true;
      return false;
    }
    uint64_t rawOffset = source->rawRead;
    source->rawRead += static_cast<uint64_t>(n);
    if (source->heldCarriageReturn) {
      *--start = '\r';
      source->heldCarriageReturn = false;
      --rawOffset;
      if (raw != nullptr) --raw;
    }
    noteBlockStart(source, start, rawOffset, raw);
    if (n == 0) {
      source->ended = true;
      source->pos = start;
      source->end = source->block + 1;  // at most the held carriage return is left
      return source->pos != source->end;
    }
    startBlock(source, start, source->block + 1 + n);
  }
  return true;
}

// Extends the in-place input by one window of the mapping, handing back the
// pages behind the reader and asking for those ahead. The readers look for
// bytes that need conversion themselves, in the same pass as for their
// delimiter; false when no byte follows.
bool refillDirect(XalSource* source) {
  const char* from = source->end;
  if (from == source->mappedEnd) return false;
  size_t window = static_cast<size_t>(source->mappedEnd - from);
  if (window > kDirectWindow) window = kDirectWindow;
  xal::trail::passed(&source->trail, source->pos);
  // The pages asked for stay a step or two ahead of the reader.
  if (source->prefetched < source->mappedEnd && from + xal::trail::kStep >= source->prefetched) {
    const char* next = source->prefetched > from ? source->prefetched : from;
    const size_t ahead = static_cast<size_t>(source->mappedEnd - next);
    source->prefetched = next + (ahead < xal::trail::kStep ? ahead : xal::trail::kStep);
    xal::trail::prefetch(&source->trail, next, static_cast<size_t>(source->prefetched - next));
  }
  source->end = from + window;
  return true;
}

bool mapFile(XalSource* source, const struct stat& info, size_t blockSize) {
  if (!S_ISREG(info.st_mode) || info.st_size <= 0) return false;
  const auto size = static_cast<size_t>(info.st_size);
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, source->fd, 0);
  if (map == MAP_FAILED) return false;
  source->direct = true;
  source->mapped = static_cast<const char*>(map);
  source->mappedSize = size;
  source->mappedEnd = source->mapped + size;
  source->pos = source->end = source->mapped;
  source->blockSize = blockSize;
  source->trail = XalTrail{source->mapped, source->mappedEnd, source->mapped};
  if (size >= kLargeSource) source->trail.worker = xal::pages::start();
  source->device = static_cast<uint64_t>(info.st_dev);
  source->inode = static_cast<uint64_t>(info.st_ino);
  return true;
}

}  // namespace

OpenResult openFile(XalSource* source, const char* path, size_t blockSize) {
  *source = XalSource{};
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return OPEN_FAILED;
  source->fd = fd;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode)) {
    if (mapFile(source, info, blockSize) || allocateBlock(source, blockSize)) return OPEN_OK;
  }
  close(source);
  return OPEN_FAILED;
}

OpenResult openMemory(XalSource* source, const char* data, size_t size, size_t blockSize) {
  *source = XalSource{};
  if (!allocateBlock(source, blockSize)) return OPEN_FAILED;
  source->memory = data;
  source->memoryLeft = size;
  return OPEN_OK;
}

void openView(XalSource* view, const XalSource* whole, const char* at) {
  *view = XalSource{};
  view->direct = true;
  view->mapped = whole->mapped;
  view->mappedSize = whole->mappedSize;
  view->mappedEnd = whole->mappedEnd;
  view->pos = view->end = at;
  view->prefetched = whole->mappedEnd;  // asks for nothing
  view->blockSize = whole->blockSize;
}

void closeView(XalSource* view) {
  std::free(view->block);
  *view = XalSource{};
}

bool refill(XalSource* source) { return source->direct ? refillDirect(source) : refillBlock(source); }

bool convertFromHere(XalSource* source) {
  source->direct = false;
  source->rawRead = static_cast<uint64_t>(source->pos - source->mapped);
  source->memory = source->pos;
  source->memoryLeft = static_cast<size_t>(source->mappedEnd - source->pos);
  if (!allocateBlock(source, source->blockSize)) {
    source->failed = true;
    return false;
  }
  return refillBlock(source);
}

int peekConverting(XalSource* source) {
  convertFromHere(source);
  if (source->pos == source->end && !refill(source)) return -1;
  return static_cast<unsigned char>(*source->pos);
}

uint64_t offset(const XalSource* source) {
  if (source->direct) return static_cast<uint64_t>(source->pos - source->mapped);
  if (source->blockStart == nullptr) return source->rawRead;
  if (source->blockRaw == nullptr) return source->blockRawOffset + static_cast<uint64_t>(source->pos - source->blockStart);
  const char* at = source->blockStart;
  const char* raw = source->blockRaw;
  uint64_t rawOffset = source->blockRawOffset;
  if (source->seenPos != nullptr && source->seenPos <= source->pos) {
    at = source->seenPos;
    raw = source->seenRaw;
    rawOffset = source->seenOffset;
  }
  // Each line feed whose carriage return was dropped stands one raw byte further on.
  for (; at < source->pos; ++at, ++raw, ++rawOffset) {
    if (*at == '\n' && *raw == '\r') {
      ++raw;
      ++rawOffset;
    }
  }
  source->seenPos = at;
  source->seenRaw = raw;
  source->seenOffset = rawOffset;
  return rawOffset;
}

bool close(XalSource* source, XalArena* keeper) {
  bool closed = true;
  if (source->fd >= 0) closed = ::close(source->fd) == 0;
  std::free(source->block);
  xal::pages::stop(source->trail.worker);  // nothing may advise the pages once they are unmapped
  if (source->mapped != nullptr) {
    void* map = const_cast<char*>(source->mapped);
    if (keeper != nullptr) {
      xal::arena::keepMapping(keeper, map, source->mappedSize, source->device, source->inode);
      ::madvise(map, source->mappedSize, MADV_DONTNEED);  // the writer brings back what it needs
    } else {
      ::munmap(map, source->mappedSize);
    }
  }
  *source = XalSource{};
  return closed;
}

}  // namespace xal::source
