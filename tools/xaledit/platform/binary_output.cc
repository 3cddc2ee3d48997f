// Binary mode on Windows; on Linux every stream is untranslated already.
#include "platform/binary_output.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace xal::binary {

#ifdef _WIN32
void untranslated(std::FILE* stream) {
  std::fflush(stream);
  ::_setmode(::_fileno(stream), _O_BINARY);
}
#else
void untranslated(std::FILE*) {}
#endif

}  // namespace xal::binary
