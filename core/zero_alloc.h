// The zero-filled allocator: every record, text and list node of a run comes
// from one arena that is never freed, so a run costs few system allocations.
// The arena also holds whatever else kept texts point into (a mapped source).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct XalArenaChunk;

// Where an arena's chunks come from when not from the C library's calloc.
struct XalArenaPages {
  void* (*take)(size_t size);  // zero-filled, or nullptr
  void (*give)(void* chunk, size_t size);
};

// Something that kept texts point into, let go of with the arena. Whoever
// hands one over embeds this as the first member of its own record.
struct XalArenaHold {
  XalArenaHold* previous;
  void (*release)(XalArenaHold* self);
};

struct XalArena {
  XalArenaChunk* chunks = nullptr;  // newest first
  char* next = nullptr;             // first free byte of the newest chunk
  char* end = nullptr;              // one past the newest chunk's last byte
  size_t nextChunkSize = 0;
  XalArenaHold* holds = nullptr;         // newest first
  const XalArenaPages* pages = nullptr;  // null: chunks come from calloc
  uint64_t allocations = 0;              // allocations asked for so far
  uint64_t failAt = 0;                   // when non-zero, that allocation (1-based) fails
};

namespace xal::zero_alloc {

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

// Takes over `hold`, which lives until the arena is released.
void hold(XalArena* arena, XalArenaHold* hold);

// Takes over every chunk and hold of `other` (a helper thread's arena
// whose records live on), which is left empty; `arena` still allocates from
// its own newest chunk.
void adopt(XalArena* arena, XalArena* other);

// Returns every chunk and hold to the system: for tests, fuzz targets and
// helpers whose records are not needed.
void release(XalArena* arena);

}  // namespace xal::zero_alloc
