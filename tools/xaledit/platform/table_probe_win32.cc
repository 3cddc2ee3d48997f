// The first look at a table: the standard library, and the handle's type to
// tell a disk file from a device.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file_kind.h"
#include "platform/table_probe.h"

namespace xal::probe {

std::string unreadableBecause(const std::string& path, uint64_t* size, std::string* start) {
  std::string why;
  if (!xal::file_kind::readableRegular(path.c_str(), &why)) return why == xal::file_kind::kNotRegular ? kNotRegular : why;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::strerror(errno);
  if (::GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)))) != FILE_TYPE_DISK) {
    why = kNotRegular;  // a console, a pipe or a device such as NUL
  } else {
    std::error_code failure;
    const std::uintmax_t bytes = std::filesystem::file_size(path, failure);
    if (failure) {
      why = failure.message();
    } else {
      *size = static_cast<uint64_t>(bytes);
      char first[4] = {};
      const size_t n = std::fread(first, 1, sizeof first, file);
      start->assign(first, n);
    }
  }
  std::fclose(file);
  return why;
}

}  // namespace xal::probe
