// Scratch files, the read-back console and the watch on standard error.
#include "fuzz/harness.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Present only in sanitizer builds; sends their reports past the watch on
// standard error.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace xal::fuzz {

namespace {

// One per process, made by state() and never freed. A descriptor of -1 is not open, and an empty
// folder means scratchFolder() has not yet run.
struct State {
  int realStderr = -1;     // the process's standard error, kept while fd 2 is watched
  int stderrCapture = -1;  // where fd 2 points during a run
  int console = -1;        // backing file of the read-back console
  bool watching = false;
  std::string folder;
  std::string source;
  std::string record;
};

// A file that only this process sees: a memfd, else an unlinked temporary file.
int anonymousFile(const char* name) {
  // Without memfd, the temporary file loses its name at once, but its data lives as long as the
  // descriptor.
  int fd = ::memfd_create(name, MFD_CLOEXEC);
  if (fd >= 0) return fd;
  char path[] = "/tmp/xal-fuzz-anon-XXXXXX";
  fd = ::mkstemp(path);
  if (fd < 0) fail("cannot create a scratch file", std::strerror(errno));
  ::unlink(path);
  return fd;
}

// Lets restoreStandardError() reach the state without calling state(). It is set before the
// scratch files are made, so a fail() during that step does not re-enter the static's
// initialization.
State* gState = nullptr;

State& state() {
  static State* s = [] {
    auto* created = new State;
    gState = created;
    // Taken before the first watch, while fd 2 is still the real standard error; the copy gets
    // number 3 or higher.
    created->realStderr = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    // The weak symbol is null when no sanitizer runtime supplies it.
    if (__sanitizer_set_report_fd != nullptr && created->realStderr >= 0) {
      __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(created->realStderr)));
    }
    created->stderrCapture = anonymousFile("xal-fuzz-stderr");
    created->console = anonymousFile("xal-fuzz-console");
    return created;
  }();
  return *s;
}

// Safe inside a sanitizer report: it creates nothing.
void restoreStandardError() {
  if (gState == nullptr) return;
  if (gState->watching && gState->realStderr >= 0) ::dup2(gState->realStderr, 2);
  gState->watching = false;
}

// Continues after short writes and retries interrupted ones. Any other error ends it without a
// report: fail() itself writes through here.
void writeAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
}

// Both steps are needed: with the file cut to 0 but the position left at 100, the next write would
// start at 100 behind a gap of zero bytes.
void rewind(int fd) {
  if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
    fail("cannot reset a scratch file", std::strerror(errno));
}

// pread takes its own offset, so reading starts at byte 0 wherever the writer stopped, and the
// shared file position does not move.
std::string readWhole(int fd) {
  std::string bytes;
  char chunk[65536];
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail("cannot read back a scratch file", std::strerror(errno));
    if (n == 0) return bytes;
    bytes.append(chunk, static_cast<size_t>(n));
    at += n;
  }
}

// rmdir takes only an empty folder, so both files go first. Either may not exist, so failures are
// ignored.
void removeFolder() {
  State& s = state();
  if (s.folder.empty()) return;
  ::unlink(s.source.c_str());
  ::unlink(s.record.c_str());
  ::rmdir(s.folder.c_str());
}

State& scratchFolder() {
  State& s = state();
  if (!s.folder.empty()) return s;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/xal-fuzz-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) fail("cannot create the scratch folder", pattern);
  s.folder = pattern;
  s.source = s.folder + "/source.txt";
  s.record = s.folder + "/records.dat";
  // Registered once, since later calls return early. abort() skips such handlers, so the folder
  // outlasts a fail().
  std::atexit(removeFolder);
  return s;
}

}  // namespace

void fail(std::string_view what, std::string_view details) {
  // Must come first, or the message would land in the capture file.
  restoreStandardError();
  std::string message = "fuzz check failed: ";
  message.append(what);
  message += '\n';
  message.append(details);
  if (!details.empty() && details.back() != '\n') message += '\n';
  writeAll(2, message.data(), message.size());
  std::abort();
}

std::string hexDump(std::string_view bytes, size_t limit) {
  std::string out;
  const size_t shown = bytes.size() < limit ? bytes.size() : limit;
  char line[32];
  for (size_t row = 0; row < shown; row += 16) {
    std::snprintf(line, sizeof line, "%06zx ", row);
    out += line;
    std::string printable;
    for (size_t i = row; i < row + 16; ++i) {
      if (i < shown) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::snprintf(line, sizeof line, " %02x", c);
        out += line;
        printable += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
      } else {
        // As wide as one printed byte, so the text column of a short last row stays aligned.
        out += "   ";
      }
    }
    out += "  |" + printable + "|\n";
  }
  if (shown < bytes.size()) out += "... (" + std::to_string(bytes.size()) + " bytes in all)\n";
  return out;
}

// The offset is the length of the common prefix, so when one input is a prefix of the other it is
// the shorter length. Each dump covers up to 96 bytes from 32 before it, and its row labels count
// from that start: a difference at 100 gives a start of 68 and appears in the row labelled 000020.
std::string describeDifference(std::string_view expected, std::string_view actual) {
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  const size_t from = at < 32 ? 0 : at - 32;
  std::string out = "expected " + std::to_string(expected.size()) + " bytes, got " + std::to_string(actual.size()) +
                    "; first difference at offset " + std::to_string(at) + "\nexpected from offset " +
                    std::to_string(from) + ":\n";
  out += hexDump(expected.substr(std::min(from, expected.size()), 96));
  out += "actual from offset " + std::to_string(from) + ":\n";
  out += hexDump(actual.substr(std::min(from, actual.size()), 96));
  return out;
}

void openConsole(XalOut* console) {
  State& s = state();
  rewind(s.console);
  // The stream gets its own descriptor, so closing it leaves s.console open for closeConsole() to
  // read.
  const int fd = ::fcntl(s.console, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) fail("cannot open the console", std::strerror(errno));
  // A small buffer keeps the console out of the sanitizer's large-block path.
  std::FILE* stream = ::fdopen(fd, "wb");
  if (stream == nullptr) fail("cannot open the console", std::strerror(errno));
  xal::out_stream::open(console, stream, size_t{1} << 14);
}

std::string closeConsole(XalOut* console) {
  // Closing comes before reading back, since output may still sit in the stream's buffer.
  if (!xal::out_stream::close(console)) fail("the console could not be written");
  return readWhole(state().console);
}

void watchStandardError() {
  State& s = state();
  // Emptied first, so output from an earlier run is not blamed on this one.
  rewind(s.stderrCapture);
  if (::dup2(s.stderrCapture, 2) < 0) fail("cannot watch standard error", std::strerror(errno));
  s.watching = true;
}

void checkStandardErrorQuiet(std::string_view context) {
  restoreStandardError();
  const std::string written = readWhole(state().stderrCapture);
  if (!written.empty()) {
    fail("something was written to standard error",
         std::string(context) + "\nstandard error held:\n" + hexDump(written));
  }
}

// The pointer stays valid between calls, because the path is set once and then left alone.
const char* sourcePath() { return scratchFolder().source.c_str(); }

const char* recordPath() { return scratchFolder().record.c_str(); }

void writeSource(std::string_view bytes) {
  const int fd = ::open(sourcePath(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) fail("cannot write the scratch source file", std::strerror(errno));
  writeAll(fd, bytes.data(), bytes.size());
  ::close(fd);
}

void removeRecordFile() {
  if (::unlink(recordPath()) != 0 && errno != ENOENT)
    fail("cannot remove the scratch record file", std::strerror(errno));
}

// Returns false only when the file does not exist, leaving bytes as it was; other open errors end
// the process through fail().
bool readFile(const char* path, std::string* bytes) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    fail("cannot open a scratch file", std::string(path) + ": " + std::strerror(errno));
  }
  *bytes = readWhole(fd);
  ::close(fd);
  return true;
}

}  // namespace xal::fuzz

// A sanitizer report gives standard error back before it is written, so the
// report and the fuzzer's own lines after it are seen.
extern "C" void __asan_on_error() { xal::fuzz::restoreStandardError(); }

extern "C" void __sanitizer_report_error_summary(const char* summary) {
  // Does nothing if standard error was already given back, as watching is then false.
  xal::fuzz::restoreStandardError();
  xal::fuzz::writeAll(2, summary, std::strlen(summary));
  xal::fuzz::writeAll(2, "\n", 1);
}
