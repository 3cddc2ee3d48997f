// The echo of a walk over finished records, formatted by helper threads a
// batch of records at a time while the caller writes the batches to the
// console in order: the console receives exactly the bytes of one walk.
#pragma once

#include <cstddef>

#include "core/fast/mapped_trail.h"
#include "core/out_stream.h"
#include "core/speed.h"

namespace xal::parallel_echo {

inline constexpr size_t kBatchRecords = 512;

// The echo of every record of `records` on `console`. Each helper hands back
// the pages of `trail`'s mapping that it has passed. False, with nothing
// written, when no helper thread can be had.
bool walkInParallel(const XalRecordWalk* records, XalOut* console, const XalTrail* trail);

}  // namespace xal::parallel_echo
