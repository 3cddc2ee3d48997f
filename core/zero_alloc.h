// The zero-filled allocator: every record, text and list node of a run comes
// from one arena that is never freed, so a run costs few system allocations.
// The arena also keeps the mapped source files that kept texts point into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "mapped_trail.h"

struct XalArenaChunk;
struct XalArenaMapping;

struct XalArena {
  XalArenaChunk* chunks = nullptr;  // newest first
  char* next = nullptr;             // first free byte of the newest chunk
  char* end = nullptr;              // one past the newest chunk's last byte
  size_t nextChunkSize = 0;
  XalArenaMapping* mappings = nullptr;
  uint64_t allocations = 0;  // allocations asked for so far
  uint64_t failAt = 0;       // when non-zero, that allocation (1-based) fails
};

namespace xal::arena {

// The slow path of zeroed: the block comes from a new chunk.
void* zeroedFromNewChunk(XalArena* arena, size_t size, size_t align);

// Zero-filled block of `size` bytes aligned for `align` (a power of two), or
// nullptr. Every allocation of a run passes here, so a test can fail any one.
inline void* zeroed(XalArena* arena, size_t size, size_t align) {
  if (++arena->allocations == arena->failAt) return nullptr;
  const auto next = reinterpret_cast<uintptr_t>(arena->next);
  const auto end = reinterpret_cast<uintptr_t>(arena->end);
  const uintptr_t start = (next + align - 1) & ~(uintptr_t{align} - 1);
  if (next == 0 || start > end || size > end - start) return zeroedFromNewChunk(arena, size, align);
  arena->next = reinterpret_cast<char*>(start + size);
  return reinterpret_cast<void*>(start);
}

// Where the arena stands: what `rewind` goes back to.
struct Mark {
  XalArenaChunk* chunk;
  char* next;
};

inline Mark mark(const XalArena* arena) { return Mark{arena->chunks, arena->next}; }

// Takes back every block handed out since `at`, filled with zeros again, so
// that the next allocations reuse memory that is in cache already. Blocks
// from a newer chunk stay taken.
inline void rewind(XalArena* arena, Mark at) {
  if (at.chunk != arena->chunks || at.next == nullptr) return;
  std::memset(at.next, 0, static_cast<size_t>(arena->next - at.next));
  arena->next = at.next;
}

// Zero-filled record of type T, or nullptr.
template <class T>
T* record(XalArena* arena) {
  return static_cast<T*>(zeroed(arena, sizeof(T), alignof(T)));
}

// Zero-filled copy of `length` bytes followed by a NUL, or nullptr.
char* copyText(XalArena* arena, const char* text, size_t length);

// Takes over a read-only mapping of the file (device, inode) that texts point
// into; it stays mapped for the rest of the run.
void keepMapping(XalArena* arena, void* address, size_t size, uint64_t device, uint64_t inode);

// Moves every kept mapping of that file to anonymous pages, so that
// truncating the file (to write the record file over it) cannot take texts
// away; false when one could not be moved.
bool detachMappingsOf(XalArena* arena, uint64_t device, uint64_t inode);

// A fresh trail over the newest kept mapping, for a writer that reads its
// texts again in order; empty when there is none.
XalTrail trailOfNewestMapping(const XalArena* arena);

// Takes over every chunk and mapping of `other` (a helper thread's arena
// whose records live on), which is left empty; `arena` still allocates from
// its own newest chunk.
void adopt(XalArena* arena, XalArena* other);

// Returns every chunk and mapping to the system: for tests, fuzz targets and
// helpers whose records are not needed.
void release(XalArena* arena);

}  // namespace xal::arena
