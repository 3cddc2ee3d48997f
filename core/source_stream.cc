// Block reading and the text conventions of source files.
#include "source_stream.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xal::source {

namespace {

constexpr char kEndOfText = 0x1A;

bool allocateBlock(XalSource* source, size_t blockSize) {
  if (blockSize == 0) blockSize = 1;
  source->block = static_cast<char*>(std::malloc(blockSize + 1));
  source->blockSize = blockSize;
  source->pos = source->end = source->block;
  return source->block != nullptr;
}

// Raw bytes into `into`: the count, 0 at the end, -1 on a read error.
long readRaw(XalSource* source, char* into, size_t room) {
  if (source->fd < 0) {
    const size_t n = source->memoryLeft < room ? source->memoryLeft : room;
    std::memcpy(into, source->memory, n);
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

// Drops each carriage return that a line feed follows, in place; returns the
// new end. A carriage return in the last byte is left for the caller.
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

}  // namespace

OpenResult openFile(XalSource* source, const char* path, size_t blockSize) {
  *source = XalSource{};
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return OPEN_FAILED;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) || !allocateBlock(source, blockSize)) {
    ::close(fd);
    std::free(source->block);
    *source = XalSource{};
    return OPEN_FAILED;
  }
  source->fd = fd;
  return OPEN_OK;
}

OpenResult openMemory(XalSource* source, const char* data, size_t size, size_t blockSize) {
  *source = XalSource{};
  if (!allocateBlock(source, blockSize)) return OPEN_FAILED;
  source->memory = data;
  source->memoryLeft = size;
  return OPEN_OK;
}

bool refill(XalSource* source) {
  while (source->pos == source->end) {
    if (source->ended || source->failed || source->block == nullptr) return false;
    char* start = source->block + 1;  // the spare byte takes a held carriage return
    const long n = readRaw(source, start, source->blockSize);
    if (n < 0) {
      source->failed = true;
      return false;
    }
    if (source->heldCarriageReturn) {
      *--start = '\r';
      source->heldCarriageReturn = false;
    }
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

bool close(XalSource* source) {
  bool closed = true;
  if (source->fd >= 0) closed = ::close(source->fd) == 0;
  std::free(source->block);
  *source = XalSource{};
  return closed;
}

}  // namespace xal::source
