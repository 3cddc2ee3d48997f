// A console captured in an unlinked temporary file.
#include "console.h"

#include <cstdio>
#include <cstdlib>

#include "files.h"

namespace xaltest {

Console::Console() {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) std::abort();
  xal::out::open(&out_, file);
}

Console::~Console() { xal::out::close(&out_); }

std::string Console::text() {
  xal::out::flush(&out_);
  return readDescriptor(fileno(out_.file));
}

}  // namespace xaltest
