// The temporary file and the rename through POSIX calls: the new file keeps
// the old one's mode and is on disk (fsync) before the rename.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/xaledit/platform/replace_file.h"

namespace xal::replace_file {

namespace system {

size_t lastSeparator(const std::string& path) { return path.rfind('/'); }

unsigned long processId() { return static_cast<unsigned long>(::getpid()); }

bool processRuns(unsigned long id) {
  // EPERM: a process of another user has the id, so it runs.
  return id != 0 && (::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM);
}

std::FILE* createExclusive(const std::string& name) {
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
}

}  // namespace system

bool settle(std::FILE* stream, bool keepMode, unsigned mode, std::string* error) {
  const int fd = ::fileno(stream);
  bool settled = !keepMode || ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
  if (settled) settled = ::fsync(fd) == 0;  // the new bytes are on disk before the name points at them
  if (!settled) *error = std::strerror(errno);
  return settled;
}

bool keepOwner(std::FILE* stream, unsigned owner, unsigned group) {
  const int fd = ::fileno(stream);
  struct stat status {};
  if (::fstat(fd, &status) != 0) return false;
  if (status.st_uid == owner && status.st_gid == group) return true;
  if (::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group)) == 0) return true;
  if (::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(group)) != 0) {
    // The group is one of the user's or it stays as it is: the owner alone decides.
  }
  return status.st_uid == owner;
}

bool renameOver(const std::string& temporary, const std::string& path, std::string* error) {
  if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  *error = std::strerror(errno);
  return false;
}

}  // namespace xal::replace_file
