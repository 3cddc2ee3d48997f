// The first look at a table: open and fstat on Linux; on Windows the
// standard library, and the handle's type to tell a disk file from a device.
#include "platform/table_probe.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <filesystem>
#include <system_error>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace xal::probe {

namespace {

constexpr char kNotRegular[] = "it is not a regular file, and a table is read twice";  // the compiler's parser, then the walk

}  // namespace

#ifdef _WIN32

std::string unreadableBecause(const std::string& path, uint64_t* size, std::string* start) {
  std::error_code failure;
  if (std::filesystem::is_directory(path, failure)) return "it is a folder";
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::strerror(errno);
  std::string why;
  if (::GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)))) != FILE_TYPE_DISK) {
    why = kNotRegular;  // a console, a pipe or a device such as NUL
  } else {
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

#else

std::string unreadableBecause(const std::string& path, uint64_t* size, std::string* start) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat info {};
  std::string why;
  if (::fstat(fd, &info) != 0) {
    why = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    why = "it is a folder";
  } else if (!S_ISREG(info.st_mode)) {
    why = kNotRegular;
  } else {
    *size = static_cast<uint64_t>(info.st_size);
    char bytes[4] = {};
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    if (n > 0) start->assign(bytes, static_cast<size_t>(n));
  }
  ::close(fd);
  return why;
}

#endif

}  // namespace xal::probe
