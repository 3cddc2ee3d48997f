// A file written in place through POSIX calls: its room is taken before the
// first byte changes, and the stop signals are held until it is whole.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/xaledit/platform/write_over.h"

namespace xal::write_over::system {

namespace {

bool writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool writeInPlace(const std::string& path, std::string_view bytes, std::string* why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  // A full disk is met here, while the file is still whole.
  const int room = bytes.empty() ? 0 : ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
  if (room != 0 && room != EOPNOTSUPP && room != EINVAL) {
    *why = std::string("no room for the new bytes: ") + std::strerror(room);
    ::close(fd);
    return false;
  }
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  bool ok = writeAll(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
  if (!ok) *why = std::string("the file may be damaged: ") + std::strerror(errno);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (::close(fd) != 0 && ok) {
    *why = std::strerror(errno);
    ok = false;
  }
  return ok;
}

bool mayGive(unsigned owner, unsigned group) {
  const uid_t user = ::geteuid();
  if (user == 0) return true;
  if (user != static_cast<uid_t>(owner)) return false;
  if (::getegid() == static_cast<gid_t>(group)) return true;
  gid_t groups[256];
  const int count = ::getgroups(256, groups);
  for (int i = 0; i < count; ++i) {
    if (groups[i] == static_cast<gid_t>(group)) return true;
  }
  return false;
}

}  // namespace xal::write_over::system
