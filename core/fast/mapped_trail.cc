// Page-granular hand-back and prefetch of a mapped source.
#include "core/fast/mapped_trail.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace xal::mapped_trail {

namespace {

uintptr_t pageSize() {
  static const auto size = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

const char* pageDown(const char* p) {
  return reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(p) & ~(pageSize() - 1));
}

}  // namespace

void passed(XalTrail* trail, const char* at) {
  if (trail->start == nullptr || at < trail->start || at > trail->end) return;
  const char* upTo = pageDown(at);
  if (upTo < trail->released + kStep) return;
  xal::page_worker::advise(trail->worker, trail->released, static_cast<size_t>(upTo - trail->released), MADV_DONTNEED);
  trail->released = upTo;
}

void follow(XalTrail* trail, const char* at) {
  if (trail->worker != nullptr && trail->start != nullptr && at >= trail->start && at < trail->end &&
      at + kStep > trail->asked) {
    const char* from = at > trail->asked ? at : trail->asked;
    const size_t left = static_cast<size_t>(trail->end - from);
    trail->asked = from + (left < kStep ? left : kStep);
    prefetch(trail, from, static_cast<size_t>(trail->asked - from));
  }
  passed(trail, at);
}

uintptr_t nextToFollow(const XalTrail* trail) {
  if (trail->start == nullptr) return UINTPTR_MAX;
  // The pages behind go a step at a time, from a whole page a step past the last release.
  uintptr_t next = reinterpret_cast<uintptr_t>(trail->released) + kStep;
  if (trail->worker != nullptr) {
    // The step ahead is asked for once the reader comes within a step of what is asked for.
    const uintptr_t asked = reinterpret_cast<uintptr_t>(trail->asked);
    const uintptr_t start = reinterpret_cast<uintptr_t>(trail->start);
    const uintptr_t ahead = asked < start + kStep ? start : asked - kStep + 1;
    if (ahead < next) next = ahead;
  }
  return next;
}

void prefetch(const XalTrail* trail, const char* from, size_t size) {
  if (trail->start == nullptr) return;
  const char* first = pageDown(from);
#ifdef MADV_POPULATE_READ
  xal::page_worker::advise(trail->worker, first, static_cast<size_t>(from + size - first), MADV_POPULATE_READ);
#else
  xal::page_worker::advise(trail->worker, first, static_cast<size_t>(from + size - first), MADV_WILLNEED);
#endif
}

}  // namespace xal::mapped_trail
