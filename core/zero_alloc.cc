// Bump allocation from large zero-filled chunks.
#include "zero_alloc.h"

#include <cstdlib>
#include <cstring>

struct XalArenaChunk {
  XalArenaChunk* previous;
};

namespace xal::arena {

namespace {

constexpr size_t kFirstChunk = size_t{1} << 16;
constexpr size_t kLargestChunk = size_t{1} << 26;

// Large callocs come straight from fresh pages, so the zero fill costs nothing
// until a page is used.
bool addChunk(XalArena* arena, size_t atLeast) {
  size_t size = arena->nextChunkSize < kFirstChunk ? kFirstChunk : arena->nextChunkSize;
  if (size < kLargestChunk) arena->nextChunkSize = size * 2;
  const size_t needed = atLeast + sizeof(XalArenaChunk) + alignof(std::max_align_t);
  if (size < needed) size = needed;
  auto* chunk = static_cast<XalArenaChunk*>(std::calloc(1, size));
  if (chunk == nullptr) return false;
  chunk->previous = arena->chunks;
  arena->chunks = chunk;
  arena->next = reinterpret_cast<char*>(chunk + 1);
  arena->end = reinterpret_cast<char*>(chunk) + size;
  return true;
}

char* alignUp(char* p, size_t align) {
  const auto address = reinterpret_cast<uintptr_t>(p);
  return reinterpret_cast<char*>((address + align - 1) & ~(uintptr_t{align} - 1));
}

}  // namespace

void* zeroed(XalArena* arena, size_t size, size_t align) {
  if (++arena->allocations == arena->failAt) return nullptr;
  char* start = arena->next ? alignUp(arena->next, align) : nullptr;
  if (start == nullptr || start > arena->end || static_cast<size_t>(arena->end - start) < size) {
    if (!addChunk(arena, size)) return nullptr;
    start = alignUp(arena->next, align);
  }
  arena->next = start + size;
  return start;
}

char* copyText(XalArena* arena, const char* text, size_t length) {
  auto* copy = static_cast<char*>(zeroed(arena, length + 1, 1));
  if (copy != nullptr) std::memcpy(copy, text, length);
  return copy;
}

void release(XalArena* arena) {
  for (XalArenaChunk* chunk = arena->chunks; chunk != nullptr;) {
    XalArenaChunk* previous = chunk->previous;
    std::free(chunk);
    chunk = previous;
  }
  *arena = XalArena{};
}

}  // namespace xal::arena
