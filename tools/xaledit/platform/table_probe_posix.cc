// The first look at a table: its status before it is opened (a named pipe
// would make the open wait), then open and fstat.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_kind.h"
#include "platform/table_probe.h"

namespace xal::probe {

std::string unreadableBecause(const std::string& path, uint64_t* size, std::string* start) {
  std::string why;
  if (!xal::file_kind::readableRegular(path.c_str(), &why)) return why == xal::file_kind::kNotRegular ? kNotRegular : why;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    why = kNotRegular;  // swapped for something else since it was looked at
  } else {
    *size = static_cast<uint64_t>(info.st_size);
    char bytes[4] = {};
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    if (n > 0) start->assign(bytes, static_cast<size_t>(n));
  }
  ::close(fd);
  return why;
}

}  // namespace xal::probe
