// Read-only views of whole files through a file mapping object.
#include <windows.h>

#include <system_error>

#include "tools/xaledit/platform/file_kind.h"
#include "tools/xaledit/platform/file_view.h"

namespace xal::file_view {

namespace {

std::string lastSystemError() { return std::system_category().message(static_cast<int>(::GetLastError())); }

}  // namespace

XalFileResult open(XalFileView* file, const char* path, std::string* error) {
  *file = XalFileView{};
  const XalFileResult refused = xal::file_kind::readableRegular(path, error);
  if (refused != XAL_FILE_OK) return refused;
  HANDLE handle = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *error = lastSystemError();
    return XAL_FILE_FAILED;
  }
  if (::GetFileType(handle) != FILE_TYPE_DISK) {  // a console, a pipe or a device such as NUL
    *error = xal::file_kind::kNotRegular;
    ::CloseHandle(handle);
    return XAL_FILE_NOT_REGULAR;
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
  return ok ? XAL_FILE_OK : XAL_FILE_FAILED;
}

void releaseBefore(const XalFileView& file, size_t offset) {
  SYSTEM_INFO system{};
  ::GetSystemInfo(&system);
  const size_t page = system.dwPageSize;
  const size_t whole = offset < file.size ? offset / page * page : file.size / page * page;
  // Unlocking pages that were never locked takes them out of the working set (it then reports ERROR_NOT_LOCKED).
  if (file.data != nullptr && whole > 0) ::VirtualUnlock(const_cast<char*>(file.data), whole);
}

void releaseBetween(const XalFileView& file, size_t from, size_t to) {
  SYSTEM_INFO system{};
  ::GetSystemInfo(&system);
  const size_t page = system.dwPageSize;
  const size_t first = (from + page - 1) / page * page;
  const size_t end = (to < file.size ? to : file.size) / page * page;
  if (file.data != nullptr && first < end) ::VirtualUnlock(const_cast<char*>(file.data) + first, end - first);
}

void close(XalFileView* file) {
  if (file->data != nullptr) ::UnmapViewOfFile(file->data);
  *file = XalFileView{};
}

}  // namespace xal::file_view
