// How many processors this process may run on: how many threads a long
// piece of work is worth splitting over.
#pragma once

namespace xal::processor_count {

// The processors of this process's affinity (a `taskset` narrows them); at least 1.
unsigned ofThisProcess();

}  // namespace xal::processor_count
