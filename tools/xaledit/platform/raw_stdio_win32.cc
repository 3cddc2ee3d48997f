// Standard input and output through _read and _write, in binary mode so that
// no line end is translated on the way.
#include <fcntl.h>
#include <io.h>

#include "tools/xaledit/platform/raw_stdio.h"

namespace xal::raw_stdio {

namespace {

constexpr size_t kLargestPiece = size_t{1} << 30;  // _read and _write take an unsigned count

unsigned pieceOf(size_t size) { return static_cast<unsigned>(size > kLargestPiece ? kLargestPiece : size); }

}  // namespace

void useBinary() {
  ::_setmode(0, _O_BINARY);
  ::_setmode(1, _O_BINARY);
}

long readInput(char* buffer, size_t size) { return ::_read(0, buffer, pieceOf(size)); }

bool writeOutput(const char* bytes, size_t size) {
  while (size > 0) {
    const int wrote = ::_write(1, bytes, pieceOf(size));
    if (wrote <= 0) return false;
    bytes += wrote;
    size -= static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace xal::raw_stdio
