// read/write on descriptors 0 and 1; _read/_write in binary mode on Windows.
#include "platform/raw_stdio.h"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace xal::rawio {

#ifdef _WIN32
// Moves raw bytes through descriptors 0 and 1, below stdio's buffers. On Windows useBinary must
// run before the first transfer, or line ends are translated; elsewhere it does nothing.
void useBinary() {
  ::_setmode(0, _O_BINARY);
  ::_setmode(1, _O_BINARY);
}

long readInput(char* buffer, size_t size) {
  // _read returns an int, so a request is capped at 1 GiB, which fits.
  return ::_read(0, buffer, static_cast<unsigned>(size > (1u << 30) ? (1u << 30) : size));
}

bool writeOutput(const char* bytes, size_t size) {
  while (size > 0) {
    const int wrote = ::_write(1, bytes, static_cast<unsigned>(size > (1u << 30) ? (1u << 30) : size));
    if (wrote <= 0) return false;
    bytes += wrote;
    size -= static_cast<size_t>(wrote);
  }
  return true;
}
#else
void useBinary() {}

long readInput(char* buffer, size_t size) {
  for (;;) {
    const ssize_t got = ::read(0, buffer, size);
    // A read interrupted by a signal is tried again; 0 means end of input.
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

bool writeOutput(const char* bytes, size_t size) {
  // write may take fewer bytes than asked, so the loop sends the rest.
  while (size > 0) {
    const ssize_t wrote = ::write(1, bytes, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes += wrote;
    size -= static_cast<size_t>(wrote);
  }
  return true;
}
#endif

}  // namespace xal::rawio
