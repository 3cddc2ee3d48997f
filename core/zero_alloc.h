// The zero-filled allocator: every record, text and list node of a run comes
// from one arena that is never freed, so a run costs few system allocations.
#pragma once

#include <cstddef>
#include <cstdint>

struct XalArenaChunk;

struct XalArena {
  XalArenaChunk* chunks = nullptr;  // newest first
  char* next = nullptr;             // first free byte of the newest chunk
  char* end = nullptr;              // one past the newest chunk's last byte
  size_t nextChunkSize = 0;
  uint64_t allocations = 0;  // allocations asked for so far
  uint64_t failAt = 0;       // when non-zero, that allocation (1-based) fails
};

namespace xal::arena {

// Zero-filled block of `size` bytes aligned for `align`, or nullptr.
void* zeroed(XalArena* arena, size_t size, size_t align);

// Zero-filled record of type T, or nullptr.
template <class T>
T* record(XalArena* arena) {
  return static_cast<T*>(zeroed(arena, sizeof(T), alignof(T)));
}

// Zero-filled copy of `length` bytes followed by a NUL, or nullptr.
char* copyText(XalArena* arena, const char* text, size_t length);

// Returns every chunk to the system; only tests and fuzz targets call it.
void release(XalArena* arena);

}  // namespace xal::arena
