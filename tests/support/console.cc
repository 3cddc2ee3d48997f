// A console captured in an unlinked temporary file.
#include "console.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace xaltest {

Console::Console() {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) std::abort();
  xal::out::open(&out_, file);
}

Console::~Console() { xal::out::close(&out_); }

std::string Console::text() {
  xal::out::flush(&out_);
  std::string all;
  char chunk[4096];
  const int fd = fileno(out_.file);
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
    if (n <= 0) break;
    all.append(chunk, static_cast<size_t>(n));
    at += n;
  }
  return all;
}

}  // namespace xaltest
