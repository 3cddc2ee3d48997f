// Shares of work by its size and the processors this process may run on.
#include "tools/xaledit/translate/work_shares.h"

#include <algorithm>

#include "tools/xaledit/platform/processor_count.h"

namespace xal::work_shares {

size_t of(size_t units, size_t each) {
  // Past eight the threads wait on memory more than they help.
  constexpr size_t kMost = 8;
  const size_t processors = xal::processor_count::ofThisProcess();
  return std::max<size_t>(1, std::min({units / each, processors, kMost}));
}

}  // namespace xal::work_shares
