// Standard input and output through read and write on descriptors 0 and 1.
#include <unistd.h>

#include <cerrno>

#include "tools/xaledit/platform/raw_stdio.h"

namespace xal::raw_stdio {

void useBinary() {}  // POSIX streams never translate line ends

long readInput(char* buffer, size_t size) {
  for (;;) {
    const ssize_t got = ::read(0, buffer, size);
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

bool writeOutput(const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t wrote = ::write(1, bytes, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes += wrote;
    size -= static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace xal::raw_stdio
