// Mapped chunks and kept source mappings, as holds of the arena.
#include "core/fast/arena_pages.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

#include "core/fast/page_worker.h"

namespace xal::fast {

namespace {

struct KeptMapping {
  XalArenaHold hold;  // first: the arena knows only this
  void* address;
  size_t size;
  uint64_t device;
  uint64_t inode;
  bool detached;          // moved to anonymous pages: never to be followed again
  XalPageWorker* worker;  // follows a walk over the texts; lives inside the mapping
};

void* takePages(size_t size) {
  void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // No huge pages: on a virtual machine that hands free memory back to its host,
  // a fresh huge page costs the host's faults for all of it, about 3 ms a megabyte.
  return memory == MAP_FAILED ? nullptr : memory;
}

void givePages(void* chunk, size_t size) { ::munmap(chunk, size); }

void releaseMapping(XalArenaHold* hold) {
  auto* m = reinterpret_cast<KeptMapping*>(hold);
  xal::page_worker::stopAndUnmap(&m->worker, m->address, m->size);
  std::free(m);
}

KeptMapping* mappingOf(XalArenaHold* hold) {
  return hold->release == releaseMapping ? reinterpret_cast<KeptMapping*>(hold) : nullptr;
}

KeptMapping* newestMapping(XalArena* arena) {
  for (XalArenaHold* h = arena->holds; h != nullptr; h = h->previous) {
    if (KeptMapping* m = mappingOf(h)) return m;
  }
  return nullptr;
}

}  // namespace

const XalArenaPages kMappedPages{takePages, givePages};

void keepMapping(XalArena* arena, XalPageWorker** worker, void* address, size_t size, uint64_t device, uint64_t inode) {
  xal::page_worker::stop(*worker);  // its advice is for the reader that has finished
  *worker = nullptr;
  // Bookkeeping, not a record: it stays outside the allocation count.
  auto* m = static_cast<KeptMapping*>(std::malloc(sizeof(KeptMapping)));
  if (m != nullptr) {
    *m = KeptMapping{{nullptr, releaseMapping}, address, size, device, inode, false, nullptr};
    xal::zero_alloc::hold(arena, &m->hold);
  }  // else the mapping simply lives until the process ends
  ::madvise(address, size, MADV_DONTNEED);
}

bool detachMappingsOf(XalArena* arena, uint64_t device, uint64_t inode) {
  bool detached = true;
  for (XalArenaHold* h = arena->holds; h != nullptr; h = h->previous) {
    KeptMapping* m = mappingOf(h);
    if (m == nullptr || m->device != device || m->inode != inode) continue;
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

XalTrail followNewestMapping(XalArena* arena, bool ahead) {
  KeptMapping* m = newestMapping(arena);
  if (m == nullptr || m->detached) return XalTrail{};
  const char* start = static_cast<const char*>(m->address);
  if (ahead && m->worker == nullptr) m->worker = xal::page_worker::start();
  return XalTrail{start, start + m->size, start, m->worker};
}

void stopFollowing(XalArena* arena) {
  for (XalArenaHold* h = arena->holds; h != nullptr; h = h->previous) {
    KeptMapping* m = mappingOf(h);
    if (m == nullptr) continue;
    xal::page_worker::stop(m->worker);
    m->worker = nullptr;
  }
}

}  // namespace xal::fast
