// A path's status through the standard library; a device name such as NUL or
// CON has no regular status there either.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/xaledit/platform/file_kind.h"

namespace xal::file_kind {

XalFileResult readableRegular(const char* path, std::string* error) {
  std::error_code failure;
  const std::filesystem::file_status status = std::filesystem::status(path, failure);
  if (std::filesystem::is_directory(status)) {
    *error = kFolder;
    return XAL_FILE_FOLDER;
  }
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    *error = kNotRegular;
    return XAL_FILE_NOT_REGULAR;
  }
  std::FILE* probe = std::fopen(path, "rb");
  if (probe == nullptr) {
    *error = std::strerror(errno);
    return XAL_FILE_FAILED;
  }
  std::fclose(probe);
  return XAL_FILE_OK;
}

}  // namespace xal::file_kind
