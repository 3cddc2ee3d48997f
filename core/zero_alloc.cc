// Bump allocation from large zero-filled chunks of fresh pages.
#include "zero_alloc.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

struct XalArenaChunk {
  XalArenaChunk* previous;
  size_t size;
};

struct XalArenaMapping {
  XalArenaMapping* previous;
  void* address;
  size_t size;
  uint64_t device;
  uint64_t inode;
  bool detached;  // moved to anonymous pages: never to be handed back
};

namespace xal::arena {

namespace {

constexpr size_t kFirstChunk = size_t{1} << 16;
constexpr size_t kLargestChunk = size_t{1} << 26;

// Fresh anonymous pages are zero already; large chunks ask for huge pages,
// which the kernel fills far faster than one small page at a time.
bool addChunk(XalArena* arena, size_t atLeast) {
  size_t size = arena->nextChunkSize < kFirstChunk ? kFirstChunk : arena->nextChunkSize;
  if (size < kLargestChunk) arena->nextChunkSize = size * 2;
  const size_t needed = atLeast + sizeof(XalArenaChunk) + alignof(std::max_align_t);
  if (size < needed) size = needed;
  void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return false;
  if (size >= (size_t{2} << 20)) ::madvise(memory, size, MADV_HUGEPAGE);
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

void keepMapping(XalArena* arena, void* address, size_t size, uint64_t device, uint64_t inode) {
  // Bookkeeping, not a record: it stays outside the allocation count.
  auto* mapping = static_cast<XalArenaMapping*>(std::malloc(sizeof(XalArenaMapping)));
  if (mapping == nullptr) return;  // the mapping then simply lives until the process ends
  *mapping = XalArenaMapping{arena->mappings, address, size, device, inode, false};
  arena->mappings = mapping;
}

bool detachMappingsOf(XalArena* arena, uint64_t device, uint64_t inode) {
  bool detached = true;
  for (XalArenaMapping* m = arena->mappings; m != nullptr; m = m->previous) {
    if (m->device != device || m->inode != inode) continue;
    // Truncating a file takes even private copies of its pages away, so the
    // texts move to anonymous pages at the same address.
    void* copy = ::mmap(nullptr, m->size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copy == MAP_FAILED) {
      detached = false;
      continue;
    }
    std::memcpy(copy, m->address, m->size);
    if (::mremap(copy, m->size, m->size, MREMAP_MAYMOVE | MREMAP_FIXED, m->address) == MAP_FAILED) {
      ::munmap(copy, m->size);
      detached = false;
      continue;
    }
    m->device = m->inode = ~uint64_t{0};
    m->detached = true;
  }
  return detached;
}

XalTrail trailOfNewestMapping(const XalArena* arena) {
  const XalArenaMapping* m = arena->mappings;
  if (m == nullptr || m->detached) return XalTrail{};
  const char* start = static_cast<const char*>(m->address);
  return XalTrail{start, start + m->size, start};
}

void adopt(XalArena* arena, XalArena* other) {
  // Behind the oldest chunk and mapping: the newest ones stay in front.
  XalArenaChunk** chunk = &arena->chunks;
  while (*chunk != nullptr) chunk = &(*chunk)->previous;
  *chunk = other->chunks;
  XalArenaMapping** mapping = &arena->mappings;
  while (*mapping != nullptr) mapping = &(*mapping)->previous;
  *mapping = other->mappings;
  *other = XalArena{};
}

void release(XalArena* arena) {
  for (XalArenaChunk* chunk = arena->chunks; chunk != nullptr;) {
    XalArenaChunk* previous = chunk->previous;
    ::munmap(chunk, chunk->size);
    chunk = previous;
  }
  for (XalArenaMapping* m = arena->mappings; m != nullptr;) {
    XalArenaMapping* previous = m->previous;
    ::munmap(m->address, m->size);
    std::free(m);
    m = previous;
  }
  *arena = XalArena{};
}

}  // namespace xal::arena
