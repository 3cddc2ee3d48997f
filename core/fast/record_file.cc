// Opening, cutting and closing the record file on descriptors.
#include "record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "arena_pages.h"
#include "descriptor_out.h"
#include "mapped_source.h"
#include "messages.h"
#include "out_background.h"

namespace xal::fast {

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

void openRecordStream(XalOut* file, int fd, XalRecordFileWay way) {
  if (!way.large) {
    xal::out::open(file, fd);
    return;
  }
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  xal::out::open(file, fd, kLargeRecordBuffer);
  if ((way.beside && xal::out::writeInBackground(file, regular)) || !regular) return;
  if (::ftruncate(fd, 0) != 0) file->failed = true;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool isTheConsole(const struct stat& file, const XalOut* console) {
  struct stat other {};
  const int fd = xal::out::descriptor(console);
  return fd >= 0 && ::fstat(fd, &other) == 0 && sameFile(file, other);
}

// An ordinary file that is neither the source nor the console: what happens
// to it while the source is read touches neither.
bool standsApart(const struct stat& record, const struct stat& source, const XalOut* console) {
  return S_ISREG(record.st_mode) && !sameFile(record, source) && !isTheConsole(record, console);
}

void cutToNothing(void* argument) {
  const int fd = static_cast<XalRecordFileCut*>(argument)->fd;
  // A failed cut is the writer's to repeat and report.
  [[maybe_unused]] const int cut = ::ftruncate(fd, 0);
}

}  // namespace

XalRunProbe probe(const char* sourcePath, const char* recordPath) {
  XalRunProbe found;
  found.sourceFound = ::stat(sourcePath, &found.source) == 0;
  found.recordFound = ::stat(recordPath, &found.record) == 0;
  if (!found.recordFound) found.recordError = errno;
  return found;
}

bool isLarge(const XalRunProbe& probe) {
  return probe.sourceFound && S_ISREG(probe.source.st_mode) &&
         static_cast<size_t>(probe.source.st_size) >= kXalLargeSource;
}

bool openRecordFileEarly(XalOut* file, const char* path, XalRecordFileWay way, const XalRunProbe& probe,
                         const XalOut* console) {
  // A missing source may be the record file's own name: creating it first would give the parser a file.
  if (!probe.sourceFound) return false;
  if (probe.recordFound) {
    if (!standsApart(probe.record, probe.source, console)) return false;
  } else if (probe.recordError != ENOENT) {
    return false;
  }
  const int fd = openForRecords(path, way.large);
  if (fd < 0) return false;
  openRecordStream(file, fd, way);
  return true;
}

bool startCuttingOldRecordFile(XalRecordFileCut* cut, const char* path, const XalRunProbe& probe,
                               const XalOut* console) {
  if (!probe.sourceFound) return false;
  // Opened, not named, for the cut: what is checked is what is cut. A pipe
  // with no reader must not hold the run up.
  const int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat record {};
  if (::fstat(fd, &record) != 0 || record.st_size == 0 || !standsApart(record, probe.source, console)) {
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

bool openRecordFile(XalOut* file, const char* path, XalRecordFileWay way, XalArena* arena, XalOut* console) {
  // Writing over the source itself truncates it: kept texts must not vanish with it.
  struct stat existing {};
  const bool safe = ::stat(path, &existing) != 0 || detachMappingsOf(arena, static_cast<uint64_t>(existing.st_dev),
                                                                     static_cast<uint64_t>(existing.st_ino));
  const int fd = safe ? openForRecords(path, way.large) : -1;
  if (fd < 0) {
    xal::out::text(console, xal::msg::kOutputOpenFailed);
    return false;
  }
  openRecordStream(file, fd, way);
  return true;
}

bool separateFromConsole(const XalOut* file, const XalOut* console) {
  struct stat record {};
  return ::fstat(xal::out::descriptor(file), &record) == 0 && S_ISREG(record.st_mode) && !isTheConsole(record, console);
}

void closeRecordFile(XalOut* file, const char* path, XalOut* console) {
  struct stat info {};
  const bool regular = ::fstat(xal::out::descriptor(file), &info) == 0 && S_ISREG(info.st_mode);
  if (xal::out::close(file)) return;
  xal::out::text(console, xal::msg::kOutputWriteFailed);
  if (regular) ::unlink(path);
}

}  // namespace xal::fast
