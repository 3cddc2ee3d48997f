// A path's status through stat, which follows links and opens nothing.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "tools/xaledit/platform/file_kind.h"

namespace xal::file_kind {

XalFileResult readableRegular(const char* path, std::string* error) {
  struct stat status {};
  if (::stat(path, &status) != 0) {
    *error = std::strerror(errno);
    return XAL_FILE_FAILED;
  }
  if (S_ISREG(status.st_mode)) return XAL_FILE_OK;
  const bool folder = S_ISDIR(status.st_mode);
  *error = folder ? kFolder : kNotRegular;
  return folder ? XAL_FILE_FOLDER : XAL_FILE_NOT_REGULAR;
}

}  // namespace xal::file_kind
