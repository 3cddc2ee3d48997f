// Opening, cutting and closing the record file on descriptors.
#include "core/fast/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/fast/arena_pages.h"
#include "core/fast/descriptor_out.h"
#include "core/fast/mapped_source.h"
#include "core/fast/out_background.h"
#include "core/fast/stopped_run.h"
#include "core/messages.h"

namespace xal::fast {

namespace {

// The records of a large source are written in large pieces on a second
// thread, while the parse or the walk goes on.
constexpr size_t kLargeRecordBuffer = size_t{1} << 20;

// A large source's record file is opened without truncating. Cutting a
// large file and filling it again costs about as much as writing it twice:
// a regular file that shares nothing with the source or the console has its
// old bytes written over in place and is cut to its new length at the close;
// any other regular file loses its old bytes before the first write; any
// other file has none to lose.
int openForRecords(const char* path, bool large) {
  return ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC | (large ? 0 : O_TRUNC), 0666);
}

// `apart`: the file shares nothing with the source or the console.
XalRecordFileOpened openRecordStream(XalOut* file, int fd, XalRecordFileWay way, bool apart) {
  if (!way.large) {
    xal::descriptor_out::open(file, fd);
    return XalRecordFileOpened{};
  }
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const bool cutFirst = regular && !apart;
  xal::descriptor_out::open(file, fd, kLargeRecordBuffer);
  if (cutFirst && ::ftruncate(fd, 0) != 0) file->failed = true;
  if (way.beside) xal::out_background::writeInBackground(file);
  const bool writtenOver = regular && apart;
  // Old bytes stand behind the new ones until the close: a stop signal cuts them off.
  if (writtenOver) xal::stopped_run::cutOnStop(fd);
  return XalRecordFileOpened{writtenOver};
}

// Cuts a file written over in place to what this run wrote; false when it cannot be.
bool cutToWhatWasWritten(XalOut* file) {
  const int fd = xal::descriptor_out::descriptor(file);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !xal::out_stream::flush(file)) return true;
  const off_t written = ::lseek(fd, 0, SEEK_CUR);
  return written >= 0 && (info.st_size <= written || ::ftruncate(fd, written) == 0);
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool isTheConsole(const struct stat& file, const XalOut* console) {
  struct stat other {};
  const int fd = xal::descriptor_out::descriptor(console);
  return fd >= 0 && ::fstat(fd, &other) == 0 && sameFile(file, other);
}

// An ordinary file that is neither the source nor the console: what happens
// to it while the source is read touches neither.
bool standsApart(const struct stat& record, const struct stat& source, const XalOut* console) {
  return S_ISREG(record.st_mode) && !sameFile(record, source) && !isTheConsole(record, console);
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
                         const XalOut* console, XalRecordFileOpened* opened) {
  // A missing source may be the record file's own name: creating it first would give the parser a file.
  if (!probe.sourceFound) return false;
  if (probe.recordFound) {
    if (!standsApart(probe.record, probe.source, console)) return false;
  } else if (probe.recordError != ENOENT) {
    return false;
  }
  const int fd = openForRecords(path, way.large);
  if (fd < 0) return false;
  *opened = openRecordStream(file, fd, way, true);
  return true;
}

bool openRecordFile(XalOut* file, const char* path, XalRecordFileWay way, const XalRunProbe& probe, XalArena* arena,
                    XalOut* console, XalRecordFileOpened* opened) {
  const bool sourceFound = probe.sourceFound;
  const struct stat* source = &probe.source;
  // Writing over the source itself truncates it: kept texts must not vanish with it.
  struct stat existing {};
  const bool safe = ::stat(path, &existing) != 0 || detachMappingsOf(arena, static_cast<uint64_t>(existing.st_dev),
                                                                     static_cast<uint64_t>(existing.st_ino));
  const int fd = safe ? openForRecords(path, way.large) : -1;
  if (fd < 0) {
    xal::out_stream::text(console, xal::messages::kOutputOpenFailed);
    return false;
  }
  struct stat info {};
  // Written over in place only when it is neither the console nor the source it was read from.
  const bool apart =
      ::fstat(fd, &info) == 0 && !isTheConsole(info, console) && (!sourceFound || !sameFile(info, *source));
  *opened = openRecordStream(file, fd, way, apart);
  return true;
}

bool separateFromConsole(const XalOut* file, const XalOut* console) {
  struct stat record {};
  return ::fstat(xal::descriptor_out::descriptor(file), &record) == 0 && S_ISREG(record.st_mode) &&
         !isTheConsole(record, console);
}

void closeRecordFile(XalOut* file, const char* path, XalOut* console, XalRecordFileOpened opened) {
  struct stat info {};
  const bool regular = ::fstat(xal::descriptor_out::descriptor(file), &info) == 0 && S_ISREG(info.st_mode);
  const bool cut = !opened.writtenOver || cutToWhatWasWritten(file);
  if (opened.writtenOver) xal::stopped_run::forget();  // before the descriptor closes and its number is free again
  if (xal::out_stream::close(file) && cut) return;
  xal::out_stream::text(console, xal::messages::kOutputWriteFailed);
  if (regular) ::unlink(path);
}

}  // namespace xal::fast
