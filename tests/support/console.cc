// A console captured in an unlinked temporary file.
#include "tests/support/console.h"

#include <cstdio>
#include <cstdlib>

#include "tests/support/files.h"

namespace xaltest {

Console::Console() {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) std::abort();
  xal::out_stream::open(&out_, file);
}

Console::~Console() { xal::out_stream::close(&out_); }

std::string Console::text() {
  xal::out_stream::flush(&out_);
  return readDescriptor(fileno(out_.file));
}

}  // namespace xaltest
