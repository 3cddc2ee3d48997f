// The echo of a walk over finished records, formatted by helper threads a
// batch of records at a time while the caller writes the batches to the
// console in order: the console receives exactly the bytes of one walk.
#pragma once

#include <cstddef>

#include "mapped_trail.h"
#include "out_stream.h"

// Echoes `count` records from `first` into `out`, or passes over them when
// `out` is null; returns the record after them, null at the end of the list.
using XalEchoBatch = const void* (*)(const void* layout, const void* first, size_t count, XalOut* out);

namespace xal::echo {

inline constexpr size_t kBatchRecords = 512;

// The echo of `first` and every record behind it on `console`. Each helper
// hands back the pages of `trail`'s mapping that it has passed. False, with
// nothing written, when no helper thread can be had.
bool walkInParallel(const void* layout, const void* first, XalEchoBatch batch, XalOut* console, const XalTrail* trail);

}  // namespace xal::echo
