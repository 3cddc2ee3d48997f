// A path's status through the standard library; a device name such as NUL or
// CON has no regular status there either.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file_kind.h"

namespace xal::file_kind {

bool readableRegular(const char* path, std::string* error) {
  std::error_code failure;
  const std::filesystem::file_status status = std::filesystem::status(path, failure);
  if (std::filesystem::is_directory(status)) {
    *error = kFolder;
    return false;
  }
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    *error = kNotRegular;
    return false;
  }
  std::FILE* probe = std::fopen(path, "rb");
  if (probe == nullptr) {
    *error = std::strerror(errno);
    return false;
  }
  std::fclose(probe);
  return true;
}

}  // namespace xal::file_kind
