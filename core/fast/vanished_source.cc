// The signal handler that ends a run whose mapped source was cut short.
#include "core/fast/vanished_source.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

#include "core/fast/descriptor_out.h"
#include "core/messages.h"

namespace xal::fast {

namespace {

XalOut* gConsoleOfProcess = nullptr;    // the process's one console, for the signal handler only
int gConsoleFd = -1;                    // its descriptor
const char* gOpenRecordFile = nullptr;  // the record file being written, for the signal handler only

void writeRaw(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
}

// Reading a page of a mapped file that has been cut short raises SIGBUS, in
// whichever thread read it: the first one to get here ends the run, any other
// waits for the end.
void endOnVanishedSource(int) {
  static std::atomic<bool> ending{false};
  if (ending.exchange(true)) {
    for (;;) ::pause();
  }
  XalOut* console = gConsoleOfProcess;
  if (console != nullptr && gConsoleFd >= 0) {
    if (console->used <= console->capacity) writeRaw(gConsoleFd, console->buffer, console->used);
    writeRaw(gConsoleFd, xal::messages::kUnreadable.data(), xal::messages::kUnreadable.size());
    writeRaw(gConsoleFd, xal::messages::kFailed.data(), xal::messages::kFailed.size());
  }
  // A record file cut off in the middle of the run is not left behind torn.
  if (gOpenRecordFile != nullptr) ::unlink(gOpenRecordFile);
  ::_exit(0);
}

}  // namespace

void watchRecordFile(const char* path) { gOpenRecordFile = path; }

void prepareProcess(XalOut* console) {
  // A console pipe closed early must not end the process with a signal.
  std::signal(SIGPIPE, SIG_IGN);
  gConsoleOfProcess = console;
  gConsoleFd = xal::descriptor_out::descriptor(console);
  struct sigaction bus {};
  bus.sa_handler = endOnVanishedSource;
  sigemptyset(&bus.sa_mask);
  ::sigaction(SIGBUS, &bus, nullptr);
}

}  // namespace xal::fast
