// The console tail: a pipe whose reader thread keeps the last few kilobytes.
#include "check/console_tail.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace xal::tail {

namespace {

constexpr size_t kKept = 4096;  // far more than the longest failure line

void keepReading(int fd, std::string* tail) {
  char chunk[1 << 14];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    tail->append(chunk, static_cast<size_t>(n));
    if (tail->size() > 2 * kKept) tail->erase(0, tail->size() - kKept);
  }
}

}  // namespace

bool start(XalConsoleTail* console) {
  int ends[2];
  if (::pipe(ends) != 0) return false;
  std::FILE* writeEnd = ::fdopen(ends[1], "wb");
  if (writeEnd == nullptr || !xal::out::open(&console->out, writeEnd)) {
    if (writeEnd == nullptr) ::close(ends[1]);
    ::close(ends[0]);
    xal::out::close(&console->out);
    return false;
  }
  console->readEnd = ends[0];
  console->reader = std::thread(keepReading, ends[0], &console->tail);
  return true;
}

std::string finish(XalConsoleTail* console) {
  xal::out::close(&console->out);  // the reader sees the end of the pipe
  if (console->reader.joinable()) console->reader.join();
  if (console->readEnd >= 0) ::close(console->readEnd);
  console->readEnd = -1;
  return console->tail;
}

}  // namespace xal::tail
