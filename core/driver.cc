// The record file's open and close, and the process set-up of the driver.
#include "driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "out_background.h"
#include "processors.h"

namespace xal::driver {

namespace {

// The records of a large source are written in large pieces on a second
// thread, while the parse or the walk goes on.
constexpr size_t kLargeRecordBuffer = size_t{1} << 20;

// A large source's record file is opened without truncating: a regular
// file's old bytes go when the writer first runs, off the parse's thread
// (cutting a large file costs about as much as writing it); any other file
// has none to lose.
int openForRecords(const char* path, bool large) {
  return ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC | (large ? 0 : O_TRUNC), 0666);
}

void openRecordStream(XalOut* file, int fd, bool large) {
  if (!large) {
    xal::out::open(file, fd);
    return;
  }
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  xal::out::open(file, fd, kLargeRecordBuffer);
  if (xal::out::writeInBackground(file, regular) || !regular) return;
  if (::ftruncate(fd, 0) != 0) file->failed = true;
}

}  // namespace

bool isLargeSource(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0 && S_ISREG(info.st_mode) &&
         static_cast<size_t>(info.st_size) >= xal::source::kLargeSource;
}

bool openRecordFile(XalOut* file, const char* path, bool large, XalArena* arena, XalOut* console) {
  // Writing over the source itself truncates it: kept texts must not vanish with it.
  struct stat existing {};
  const bool safe =
      ::stat(path, &existing) != 0 || xal::arena::detachMappingsOf(arena, static_cast<uint64_t>(existing.st_dev),
                                                                   static_cast<uint64_t>(existing.st_ino));
  const int fd = safe ? openForRecords(path, large) : -1;
  if (fd < 0) {
    xal::out::text(console, xal::msg::kOutputOpenFailed);
    return false;
  }
  openRecordStream(file, fd, large);
  return true;
}

namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool isTheConsole(const struct stat& file, const XalOut* console) {
  struct stat other {};
  return console->fd >= 0 && ::fstat(console->fd, &other) == 0 && sameFile(file, other);
}

// An ordinary file that is neither the source nor the console: what happens
// to it while the source is read touches neither.
bool standsApart(const struct stat& record, const struct stat& source, const XalOut* console) {
  return S_ISREG(record.st_mode) && !sameFile(record, source) && !isTheConsole(record, console);
}

}  // namespace

bool openRecordFileEarly(XalOut* file, const char* path, bool large, const char* sourcePath, const XalOut* console) {
  // A missing source may be the record file's own name: creating it first would give the parser a file.
  struct stat source {};
  if (::stat(sourcePath, &source) != 0) return false;
  struct stat record {};
  if (::stat(path, &record) == 0) {
    if (!standsApart(record, source, console)) return false;
  } else if (errno != ENOENT) {
    return false;
  }
  const int fd = openForRecords(path, large);
  if (fd < 0) return false;
  openRecordStream(file, fd, large);
  return true;
}

namespace {

void cutToNothing(void* argument) {
  const int fd = static_cast<XalRecordFileCut*>(argument)->fd;
  // A failed cut is the writer's to repeat and report.
  [[maybe_unused]] const int cut = ::ftruncate(fd, 0);
}

}  // namespace

bool startCuttingOldRecordFile(XalRecordFileCut* cut, const char* path, const char* sourcePath, const XalOut* console) {
  struct stat source {};
  if (::stat(sourcePath, &source) != 0) return false;
  // Opened, not named, for the cut: what is checked is what is cut. A pipe
  // with no reader must not hold the run up.
  const int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat record {};
  if (::fstat(fd, &record) != 0 || record.st_size == 0 || !standsApart(record, source, console)) {
    ::close(fd);
    return false;
  }
  cut->fd = fd;
  xal::task::start(&cut->task, cutToNothing, cut);
  return true;
}

void finishCuttingOldRecordFile(XalRecordFileCut* cut) {
  if (cut->fd < 0) return;
  xal::task::finish(&cut->task);
  ::close(cut->fd);
  cut->fd = -1;
}

bool separateFromConsole(const XalOut* file, const XalOut* console) {
  struct stat record {};
  return ::fstat(file->fd, &record) == 0 && S_ISREG(record.st_mode) && !isTheConsole(record, console);
}

void closeRecordFile(XalOut* file, const char* path, XalOut* console) {
  struct stat info {};
  const bool regular = ::fstat(file->fd, &info) == 0 && S_ISREG(info.st_mode);
  if (xal::out::close(file)) return;
  xal::out::text(console, xal::msg::kOutputWriteFailed);
  if (regular) ::unlink(path);
}

namespace {

XalOut* gConsoleOfProcess = nullptr;    // the process's one console, for the signal handler only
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
  if (console != nullptr && console->fd >= 0) {
    if (console->used <= console->capacity) writeRaw(console->fd, console->buffer, console->used);
    writeRaw(console->fd, xal::msg::kUnreadable.data(), xal::msg::kUnreadable.size());
    writeRaw(console->fd, xal::msg::kFailed.data(), xal::msg::kFailed.size());
  }
  // A record file cut off in the middle of the run is not left behind torn.
  if (gOpenRecordFile != nullptr) ::unlink(gOpenRecordFile);
  ::_exit(0);
}

}  // namespace

void watchRecordFile(const char* path) { gOpenRecordFile = path; }

XalThreadPlan threadPlanFor(unsigned processors, bool readsAhead, bool recordsWaitForVerdict) {
  XalThreadPlan plan;
  // Splitting the walk formats every record twice and maps the source twice; only spare
  // processors make that pay.
  plan.splitsWalk = processors >= 4;
  if (!readsAhead) return plan;
  // The parse reads one chunk in every helpers + 1 itself, and the page worker runs beside it.
  if (processors >= 6) {
    plan.parseHelpers = 3;
  } else if (processors >= 4) {
    plan.parseHelpers = 2;
  } else if (processors >= 2 && recordsWaitForVerdict) {
    // The record file's writer has nothing to do until the verdict: its processor reads ahead.
    plan.parseHelpers = processors - 1;
  }
  return plan;
}

void prepareProcess(XalOut* console) {
  // A console pipe closed early must not end the process with a signal.
  std::signal(SIGPIPE, SIG_IGN);
  gConsoleOfProcess = console;
  struct sigaction bus {};
  bus.sa_handler = endOnVanishedSource;
  sigemptyset(&bus.sa_mask);
  ::sigaction(SIGBUS, &bus, nullptr);
}

}  // namespace xal::driver
