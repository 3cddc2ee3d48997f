// Binary mode for a Windows stream, which text mode would give CR LF line ends.
#include <fcntl.h>
#include <io.h>

#include "tools/xaledit/platform/binary_output.h"

namespace xal::binary_output {

void untranslated(std::FILE* stream) {
  std::fflush(stream);
  ::_setmode(::_fileno(stream), _O_BINARY);
}

}  // namespace xal::binary_output
