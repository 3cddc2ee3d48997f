// Bump allocation from large zero-filled chunks.
#include "core/zero_alloc.h"

#include <cstdlib>
#include <cstring>

// Serves requests that the newest chunk cannot hold: another zero-filled chunk goes to the front
// of the list and the block is cut from its start, leaving the older chunk's tail unused. Each
// chunk carries its list link and size in a header at its own beginning. Holds form a second list,
// and adopting or releasing an arena handles both.
struct XalArenaChunk {
  XalArenaChunk* previous;
  size_t size;
};

namespace xal::zero_alloc {

namespace {

constexpr size_t kFirstChunk = size_t{1} << 16;
constexpr size_t kLargestChunk = size_t{1} << 26;

void* takeChunk(const XalArena* arena, size_t size) {
  return arena->pages != nullptr ? arena->pages->take(size) : std::calloc(1, size);
}

void giveChunk(const XalArena* arena, XalArenaChunk* chunk) {
  if (arena->pages != nullptr) {
    arena->pages->give(chunk, chunk->size);
  } else {
    std::free(chunk);
  }
}

bool addChunk(XalArena* arena, size_t atLeast) {
  size_t size = arena->nextChunkSize < kFirstChunk ? kFirstChunk : arena->nextChunkSize;
  // Growth doubles from 64 KiB to 64 MiB and stays there; a bigger request raises only its own
  // chunk's size below.
  if (size < kLargestChunk) arena->nextChunkSize = size * 2;
  // Counts the header and worst-case padding, so the aligned block still fits for alignments up to
  // that of max_align_t.
  const size_t needed = atLeast + sizeof(XalArenaChunk) + alignof(std::max_align_t);
  if (size < needed) size = needed;
  void* memory = takeChunk(arena, size);
  if (memory == nullptr) return false;
  auto* chunk = static_cast<XalArenaChunk*>(memory);
  chunk->previous = arena->chunks;
  chunk->size = size;
  arena->chunks = chunk;
  arena->next = reinterpret_cast<char*>(chunk + 1);
  arena->end = reinterpret_cast<char*>(chunk) + size;
  return true;
}

char* alignUp(char* p, size_t align) {
  const auto address = reinterpret_cast<uintptr_t>(p);
  // With align 8, address 13 becomes 20, then 16.
  return reinterpret_cast<char*>((address + align - 1) & ~(uintptr_t{align} - 1));
}

}  // namespace

void* zeroedFromNewChunk(XalArena* arena, size_t size, size_t align) {
  if (!addChunk(arena, size)) return nullptr;
  char* start = alignUp(arena->next, align);
  arena->next = start + size;
  return start;
}

char* copyText(XalArena* arena, const char* text, size_t length) {
  auto* copy = static_cast<char*>(zeroed(arena, length + 1, 1));
  if (copy != nullptr) std::memcpy(copy, text, length);
  return copy;
}

void hold(XalArena* arena, XalArenaHold* hold) {
  hold->previous = arena->holds;
  arena->holds = hold;
}

// The adopted chunks are later given back through `arena->pages`, so both arenas must take chunks
// from the same place.
void adopt(XalArena* arena, XalArena* other) {
  // Behind the oldest chunk and hold: the newest ones stay in front.
  XalArenaChunk** chunk = &arena->chunks;
  while (*chunk != nullptr) chunk = &(*chunk)->previous;
  *chunk = other->chunks;
  XalArenaHold** held = &arena->holds;
  while (*held != nullptr) held = &(*held)->previous;
  *held = other->holds;
  *other = XalArena{};
}

void release(XalArena* arena) {
  for (XalArenaChunk* chunk = arena->chunks; chunk != nullptr;) {
    XalArenaChunk* previous = chunk->previous;
    giveChunk(arena, chunk);
    chunk = previous;
  }
  // The chunks are gone by now, so a hold's record must not lie in one of them.
  for (XalArenaHold* h = arena->holds; h != nullptr;) {
    XalArenaHold* previous = h->previous;
    h->release(h);
    h = previous;
  }
  *arena = XalArena{};
}

}  // namespace xal::zero_alloc
