// The processors of the affinity mask, which taskset and container limits narrow.
#include <sched.h>

#include <thread>

#include "tools/xaledit/platform/processor_count.h"

namespace xal::processor_count {

unsigned ofThisProcess() {
#ifdef __linux__
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<unsigned>(count);
  }
#endif
  const unsigned all = std::thread::hardware_concurrency();
  return all > 0 ? all : 1;
}

}  // namespace xal::processor_count
