// How many threads a large piece of translation work (reading a catalog,
// checking its messages, writing a template) is shared out among.
#pragma once

#include <cstddef>

namespace xal::work_shares {

// One share for each `each` units of `units`, at most one a processor and
// at most eight; at least one.
size_t of(size_t units, size_t each);

}  // namespace xal::work_shares
