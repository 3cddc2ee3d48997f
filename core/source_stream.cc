// Block and in-place reading of sources, and the text conventions.
#include "core/source_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace xal::source_stream {

namespace {

constexpr char kEndOfText = 0x1A;
constexpr size_t kInPlaceWindow = size_t{1} << 16;  // made ready a window at a time

bool allocateBlock(XalSource* source, size_t blockSize) {
  if (blockSize == 0) blockSize = 1;
  source->block = static_cast<char*>(std::malloc(blockSize + 1));
  source->blockSize = blockSize;
  source->pos = source->end = source->blockStart = source->block;
  return source->block != nullptr;
}

// Raw bytes into `into`: the count, 0 at the end, -1 on a read error.
long readRaw(XalSource* source, char* into, size_t room) {
  size_t n = 0;
  if (source->file == nullptr) {
    n = source->memoryLeft < room ? source->memoryLeft : room;
    if (n > 0) std::memcpy(into, source->memory, n);
    if (source->holder != nullptr && source->holder->moved != nullptr) {
      source->holder->moved(source->holder, source->memory, nullptr);
    }
    source->memory += n;
    source->memoryLeft -= n;
  } else {
    n = std::fread(into, 1, room, source->file);
    if (n == 0 && std::ferror(source->file)) return -1;
  }
  source->rawRead += n;
  return static_cast<long>(n);
}

// Where a dropped carriage return stood: before the character now at `index`
// of the block. Without room to note it, offsets after it come out one short.
void noteDrop(XalSource* source, size_t index) {
  if (source->drops == nullptr) {
    // Each dropped carriage return takes a line feed with it: half a block at most.
    source->drops = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * (source->blockSize / 2 + 2)));
    if (source->drops == nullptr) return;
  }
  source->drops[source->dropCount++] = static_cast<uint32_t>(index);
}

// Drops each carriage return that a line feed follows, in place; returns the new end.
char* dropCarriageReturns(XalSource* source, char* start, char* end) {
  char* cr = static_cast<char*>(std::memchr(start, '\r', static_cast<size_t>(end - start)));
  if (cr == nullptr) return end;
  char* out = cr;
  for (char* in = cr; in < end; ++in) {
    if (*in == '\r' && in + 1 < end && in[1] == '\n') {
      noteDrop(source, static_cast<size_t>(out - start));
      continue;
    }
    *out++ = *in;
  }
  return out;
}

void startBlock(XalSource* source, char* start, char* end) {
  if (char* stop = static_cast<char*>(std::memchr(start, kEndOfText, static_cast<size_t>(end - start)))) {
    end = stop;
    source->ended = true;
  }
  source->dropCount = 0;
  end = dropCarriageReturns(source, start, end);
  // A carriage return at the end of a block waits for the next block, which
  // tells whether a line feed follows it.
  if (!source->ended && end > start && end[-1] == '\r') {
    --end;
    source->heldCarriageReturn = true;
  }
  source->pos = start;
  source->end = end;
}

bool refillBlock(XalSource* source) {
  while (source->pos == source->end) {
    if (source->ended || source->failed || source->block == nullptr) return false;
    char* start = source->block + 1;  // the spare byte takes a held carriage return
    const long n = readRaw(source, start, source->blockSize);
    if (n < 0) {
      source->failed = true;
      return false;
    }
    source->origin = source->rawRead - static_cast<uint64_t>(n);
    if (source->heldCarriageReturn) {
      *--start = '\r';
      source->heldCarriageReturn = false;
      --source->origin;
    }
    source->blockStart = start;
    source->dropCount = 0;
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

// Extends the in-place input by one window, telling the holder where the
// reader stands. The readers look for bytes that need conversion themselves,
// in the same pass as for their delimiter; false when no byte follows.
bool refillInPlace(XalSource* source) {
  const char* from = source->end;
  if (from == source->inPlaceEnd) return false;
  size_t window = static_cast<size_t>(source->inPlaceEnd - from);
  if (window > kInPlaceWindow) window = kInPlaceWindow;
  if (source->holder != nullptr && source->holder->moved != nullptr) {
    source->holder->moved(source->holder, source->pos, from);
  }
  source->end = from + window;
  return true;
}

}  // namespace

OpenResult openFile(XalSource* source, const char* path, size_t blockSize) {
  *source = XalSource{};
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return OPEN_FAILED;
  // Some systems open a directory as a file: its first read fails at once.
  const int first = std::getc(file);
  if (first == EOF && std::ferror(file)) {
    std::fclose(file);
    return OPEN_FAILED;
  }
  if (first == EOF) {
    std::clearerr(file);  // an empty file is read like any other
  } else {
    std::ungetc(first, file);
  }
  return openStream(source, file, blockSize);
}

OpenResult openStream(XalSource* source, std::FILE* file, size_t blockSize) {
  *source = XalSource{};
  source->file = file;
  if (allocateBlock(source, blockSize)) return OPEN_OK;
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

void openInPlace(XalSource* source, const char* data, size_t size, size_t blockSize, XalInPlace* holder,
                 uint64_t origin) {
  *source = XalSource{};
  source->direct = true;
  source->inPlaceStart = data;
  source->inPlaceEnd = data + size;
  source->pos = source->end = data;
  source->blockSize = blockSize;
  source->holder = holder;
  source->origin = origin;
}

bool refill(XalSource* source) { return source->direct ? refillInPlace(source) : refillBlock(source); }

bool convertFromHere(XalSource* source) {
  source->rawRead = source->origin + static_cast<uint64_t>(source->pos - source->inPlaceStart);
  source->direct = false;
  source->memory = source->pos;
  source->memoryLeft = static_cast<size_t>(source->inPlaceEnd - source->pos);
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

namespace {

// Carriage returns that the rules drop right at `at`, of the `left` raw bytes there: one before a line feed.
uint64_t droppedAt(const char* at, size_t left) { return left >= 2 && at[0] == '\r' && at[1] == '\n' ? 1 : 0; }

}  // namespace

uint64_t offset(const XalSource* source) {
  if (source->direct) {
    const auto at = static_cast<uint64_t>(source->pos - source->inPlaceStart);
    return source->origin + at + droppedAt(source->pos, static_cast<size_t>(source->inPlaceEnd - source->pos));
  }
  if (source->blockStart == nullptr) return source->rawRead;
  if (source->pos == source->end && source->file == nullptr && !source->ended) {
    // Between blocks of memory: the raw bytes that come next are at hand.
    if (source->heldCarriageReturn) {
      const bool lineFeedNext = source->memoryLeft > 0 && source->memory[0] == '\n';
      return source->rawRead - (lineFeedNext ? 0 : 1);
    }
    return source->rawRead + droppedAt(source->memory, source->memoryLeft);
  }
  const auto index = static_cast<size_t>(source->pos - source->blockStart);
  const uint32_t* drops = source->drops;
  const size_t dropped =
      drops == nullptr ? 0 : static_cast<size_t>(std::upper_bound(drops, drops + source->dropCount, index) - drops);
  return source->origin + index + dropped;
}

bool close(XalSource* source, XalArena* keeper) {
  bool closed = true;
  if (source->file != nullptr) closed = std::fclose(source->file) == 0;
  std::free(source->block);
  std::free(source->drops);
  if (source->holder != nullptr && !source->holder->close(source->holder, keeper)) closed = false;
  *source = XalSource{};
  return closed;
}

}  // namespace xal::source_stream
