// A path's status through stat, which follows links and opens nothing.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/file_kind.h"

namespace xal::file_kind {

bool readableRegular(const char* path, std::string* error) {
  struct stat status {};
  if (::stat(path, &status) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  if (S_ISREG(status.st_mode)) return true;
  *error = S_ISDIR(status.st_mode) ? kFolder : kNotRegular;
  return false;
}

}  // namespace xal::file_kind
