// What the arena holds for the speed part: chunks of fresh mapped pages, and
// the mapped source files that kept texts point into.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/fast/mapped_trail.h"
#include "core/zero_alloc.h"

namespace xal::fast {

// Chunks from fresh anonymous pages, zero already, in small pages (see
// docs/performance.md for why not huge ones).
extern const XalArenaPages kMappedPages;

// Takes over a read-only mapping of the file (device, inode) that texts point
// into, after stopping its page worker; it stays mapped until the arena is
// released, its pages handed back (the writer brings back what it needs).
void keepMapping(XalArena* arena, XalPageWorker** worker, void* address, size_t size, uint64_t device, uint64_t inode);

// Moves every kept mapping of that file to anonymous pages, so that
// truncating the file (to write the record file over it) cannot take texts
// away; false when one could not be moved.
bool detachMappingsOf(XalArena* arena, uint64_t device, uint64_t inode);

// A trail over the newest kept mapping for a writer that reads its texts
// again in order, with a page worker of the mapping's own when `ahead`
// (stopped by stopFollowing or with the mapping); empty when there is none.
XalTrail followNewestMapping(XalArena* arena, bool ahead);

// Stops the page worker that followNewestMapping started, if any.
void stopFollowing(XalArena* arena);

}  // namespace xal::fast
