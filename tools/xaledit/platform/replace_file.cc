// The temporary file and the rename: POSIX calls on Linux, the standard
// library on Windows (which has no file modes to keep; _commit is its fsync).
#include "platform/replace_file.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <process.h>

#include <filesystem>
#include <system_error>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace xal::replace {

namespace {

#ifdef _WIN32
// Windows folders are separated by either slash.
size_t lastSeparator(const std::string& path) { return path.find_last_of("/\\"); }
std::string processTag() { return std::to_string(::_getpid()); }
#else
size_t lastSeparator(const std::string& path) { return path.rfind('/'); }
std::string processTag() { return std::to_string(::getpid()); }
#endif

// Opens `name` only when no file has it; null with errno EEXIST when one has.
std::FILE* createExclusive(const std::string& name) {
#ifdef _WIN32
  return std::fopen(name.c_str(), "wbx");
#else
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "wb");
  if (stream == nullptr) {
    const int saved = errno;
    ::close(fd);
    ::unlink(name.c_str());
    errno = saved;
  }
  return stream;
#endif
}

}  // namespace

std::FILE* createBeside(const std::string& path, std::string* temporary, std::string* error) {
  const size_t separator = lastSeparator(path);
  const std::string folder = separator == std::string::npos ? "" : path.substr(0, separator + 1);
  const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    *temporary = folder + "." + name + ".new-" + processTag() + "-" + std::to_string(attempt);
    errno = 0;
    std::FILE* stream = createExclusive(*temporary);
    if (stream != nullptr) return stream;
    if (errno != EEXIST) break;
  }
  *error = "cannot create a file beside " + path + ": " + std::strerror(errno);
  return nullptr;
}

bool settle(std::FILE* stream, bool keepMode, unsigned mode, std::string* error) {
#ifdef _WIN32
  (void)keepMode;
  (void)mode;
  const bool settled = std::fflush(stream) == 0 && ::_commit(::_fileno(stream)) == 0;
#else
  const int fd = ::fileno(stream);
  bool settled = !keepMode || ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
  if (settled) settled = ::fsync(fd) == 0;  // the new bytes are on disk before the name points at them
#endif
  if (!settled) *error = std::strerror(errno);
  return settled;
}

bool renameOver(const std::string& temporary, const std::string& path, std::string* error) {
#ifdef _WIN32
  std::error_code failure;
  std::filesystem::rename(temporary, path, failure);  // replaces an existing file, unlike std::rename there
  if (failure) *error = failure.message();
  return !failure;
#else
  if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  *error = std::strerror(errno);
  return false;
#endif
}

void discard(const std::string& temporary) { std::remove(temporary.c_str()); }

}  // namespace xal::replace
