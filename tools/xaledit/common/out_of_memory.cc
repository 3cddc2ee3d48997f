// Nothing is unwound: the standard library's noexcept calls (std::filesystem's
// with an error code) would abort on a thrown std::bad_alloc. What a run writes
// goes to new files renamed over the old, so a table or record file holds its
// old bytes or all its new ones; a new file left behind is one that the next
// run clears away, as after a killed run.
#include "tools/xaledit/common/out_of_memory.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace xal::out_of_memory {

void stop() {
  // Threads that run out together: the first one tells it and ends the process.
  static std::atomic<bool> stopping{false};
  if (stopping.exchange(true)) {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  std::fputs("xaledit: error: out of memory\n", stderr);  // unbuffered: nothing is allocated
  std::_Exit(2);
}

}  // namespace xal::out_of_memory
