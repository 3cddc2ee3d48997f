// Read-only mappings of whole files: mmap on Linux, a file mapping object on
// Windows.
#include "platform/mapped_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#include <system_error>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace xal::mapped {

#ifdef _WIN32

namespace {

// Why the regular file at `path` cannot be read, or XAL_MAP_OK when it can.
XalMapResult unopenableBecause(const char* path, std::string* error) {
  std::error_code failure;
  const std::filesystem::file_status status = std::filesystem::status(path, failure);
  if (std::filesystem::is_directory(status)) {
    *error = "it is a folder";
    return XAL_MAP_FOLDER;
  }
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    *error = "it is not a regular file";
    return XAL_MAP_NOT_REGULAR;
  }
  std::FILE* probe = std::fopen(path, "rb");
  if (probe == nullptr) {
    *error = std::strerror(errno);
    return XAL_MAP_FAILED;
  }
  std::fclose(probe);
  return XAL_MAP_OK;
}

std::string lastSystemError() { return std::system_category().message(static_cast<int>(::GetLastError())); }

}  // namespace

XalMapResult open(XalMappedFile* file, const char* path, std::string* error) {
  *file = XalMappedFile{};
  const XalMapResult refused = unopenableBecause(path, error);
  if (refused != XAL_MAP_OK) return refused;
  HANDLE handle = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *error = lastSystemError();
    return XAL_MAP_FAILED;
  }
  if (::GetFileType(handle) != FILE_TYPE_DISK) {  // a console, a pipe or a device such as NUL
    *error = "it is not a regular file";
    ::CloseHandle(handle);
    return XAL_MAP_NOT_REGULAR;
  }
  LARGE_INTEGER size{};
  bool ok = ::GetFileSizeEx(handle, &size) != 0;
  if (ok && size.QuadPart > 0) {
    // The view stays valid after both handles are closed.
    HANDLE mapping = ::CreateFileMappingA(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
    const void* view = mapping != nullptr ? ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    ok = view != nullptr;
    if (ok) file->data = static_cast<const char*>(view);
    if (mapping != nullptr) ::CloseHandle(mapping);
  }
  if (ok) file->size = static_cast<size_t>(size.QuadPart);
  if (!ok) *error = lastSystemError();
  ::CloseHandle(handle);
  return ok ? XAL_MAP_OK : XAL_MAP_FAILED;
}

void releaseBefore(const XalMappedFile& file, size_t offset) {
  SYSTEM_INFO system{};
  ::GetSystemInfo(&system);
  const size_t page = system.dwPageSize;
  const size_t whole = offset < file.size ? offset / page * page : file.size / page * page;
  // Unlocking pages that were never locked takes them out of the working set (it then reports ERROR_NOT_LOCKED).
  if (file.data != nullptr && whole > 0) ::VirtualUnlock(const_cast<char*>(file.data), whole);
}

void close(XalMappedFile* file) {
  if (file->data != nullptr) ::UnmapViewOfFile(file->data);
  *file = XalMappedFile{};
}

#else


XalMapResult open(XalMappedFile* file, const char* path, std::string* error) {
  *file = XalMappedFile{};
  // A pipe or a device is not waited on: opening it does not block, and it is refused unread.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = std::strerror(errno);
    return XAL_MAP_FAILED;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    *error = std::strerror(errno);
    ::close(fd);
    return XAL_MAP_FAILED;
  }
  if (!S_ISREG(status.st_mode)) {
    const bool folder = S_ISDIR(status.st_mode);
    *error = folder ? "it is a folder" : "it is not a regular file";
    ::close(fd);
    return folder ? XAL_MAP_FOLDER : XAL_MAP_NOT_REGULAR;
  }
  const auto size = static_cast<size_t>(status.st_size);
  if (size > 0) {
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) {
      *error = std::strerror(errno);
      ::close(fd);
      return XAL_MAP_FAILED;
    }
    ::madvise(map, size, MADV_SEQUENTIAL);  // read once, front to back
    file->data = static_cast<const char*>(map);
  }
  file->size = size;
  ::close(fd);
  return XAL_MAP_OK;
}

void releaseBefore(const XalMappedFile& file, size_t offset) {
  const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const size_t whole = offset < file.size ? offset / page * page : file.size / page * page;
  if (file.data != nullptr && whole > 0) ::madvise(const_cast<char*>(file.data), whole, MADV_DONTNEED);
}

void close(XalMappedFile* file) {
  if (file->data != nullptr) ::munmap(const_cast<char*>(file->data), file->size);
  *file = XalMappedFile{};
}

#endif

}  // namespace xal::mapped
