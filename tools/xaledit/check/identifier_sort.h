// Sorting a table's identifiers in place, byte by byte from the top: no
// buffer beside them, and no comparisons for the many that share their kind.
#pragma once

#include <cstdint>
#include <vector>

namespace xal::check {

void sortIdentifiers(std::vector<uint32_t>* identifiers);

}  // namespace xal::check
