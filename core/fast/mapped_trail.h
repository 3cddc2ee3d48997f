// The trail behind a reader of a mapped source file. Pages it has passed are
// handed back to the system: they stay in the file's cache and come back on
// the next touch, so texts kept in place stay valid while the run's resident
// memory stays near the size of its records, not of its source.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/fast/page_worker.h"

struct XalTrail {
  const char* start = nullptr;  // the mapping; empty when there is none
  const char* end = nullptr;
  const char* released = nullptr;   // pages before it are handed back
  XalPageWorker* worker = nullptr;  // carries out the advice when set
  const char* asked = nullptr;      // pages before it are asked for already (by `follow`)
};

namespace xal::mapped_trail {

inline constexpr size_t kStep = size_t{1} << 20;  // hand back a megabyte at a time

// Hands back the whole pages between the last release and `at`, once they
// make up a step. `at` outside the mapping is ignored.
void passed(XalTrail* trail, const char* at);

// `passed`, and with a worker also asks for the step of pages ahead of `at`
// before the reader reaches them: for a reader that touches every page in turn.
void follow(XalTrail* trail, const char* at);

// The lowest address at which `follow` would do anything, so that a writer
// may leave out the calls below it; UINTPTR_MAX for an empty trail.
uintptr_t nextToFollow(const XalTrail* trail);

// Asks for the pages of [from, from + size) to be mapped in one go (ahead of
// the reader, when a worker does it).
void prefetch(const XalTrail* trail, const char* from, size_t size);

}  // namespace xal::mapped_trail
