// Nothing is unwound: the standard library's noexcept calls (std::filesystem's
// with an error code) would abort on a thrown std::bad_alloc. What a run writes
// goes to new files renamed over the old, so a table or record file holds its
// old bytes or all its new ones; a new file left behind is one that the next
// run clears away, as after a killed run.
#include "tools/xaledit/common/out_of_memory.h"

#include <cstdio>
#include <cstdlib>

namespace xal::out_of_memory {

void stop() {
  std::fputs("xaledit: error: out of memory\n", stderr);  // unbuffered: nothing is allocated
  std::_Exit(2);
}

}  // namespace xal::out_of_memory
