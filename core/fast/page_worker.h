// Page advice carried out on a second thread: a reader asks for the pages
// ahead of it and hands back those behind it without waiting for the system.
// With no worker (none started, or none could be), advice is taken at once on
// the caller's thread, so callers never need to check.
#pragma once

#include <cstddef>

struct XalPageWorker;

namespace xal::page_worker {

// A worker with its thread, or nullptr when none can be had.
XalPageWorker* start();

// Gives `advice` (an madvise value) for [start, start + size): queued for the
// worker, or taken at once when there is no worker or its queue is full.
void advise(XalPageWorker* worker, const void* start, size_t size, int advice);

// Returns once every queued request is carried out: before its pages are unmapped.
void drain(XalPageWorker* worker);

// Drains, ends the thread and frees the worker; a null worker is ignored.
// Returns how many pieces of advice it carried out found their pages no
// longer mapped (0 for a worker whose mappings outlived it).
unsigned stop(XalPageWorker* worker);

// The end of a mapping's life: `*worker` (may be null) is stopped and
// forgotten first, so that no advice it still holds can land on the address
// range once it is handed back (or reused). The only way mappings advised by
// a worker are unmapped. True when every piece of advice landed on the mapping.
bool stopAndUnmap(XalPageWorker** worker, void* address, size_t size);

}  // namespace xal::page_worker
