// The temporary file and the rename through the standard library: Windows
// has no file modes to keep, and _commit is its fsync.
#include <io.h>
#include <process.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/xaledit/platform/replace_file.h"

namespace xal::replace_file {

namespace system {

// Windows folders are separated by either slash.
size_t lastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

unsigned long processId() { return static_cast<unsigned long>(::_getpid()); }

bool processRuns(unsigned long id) {
  HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
  if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
  const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return running;
}

std::FILE* createExclusive(const std::string& name) { return std::fopen(name.c_str(), "wbx"); }

}  // namespace system

bool settle(std::FILE* stream, bool keepMode, unsigned mode, std::string* error) {
  (void)keepMode;
  (void)mode;
  const bool settled = std::fflush(stream) == 0 && ::_commit(::_fileno(stream)) == 0;
  if (!settled) *error = std::strerror(errno);
  return settled;
}

bool keepOwner(std::FILE* stream, unsigned owner, unsigned group) {
  // A new file belongs to whoever makes it; its folder's rights decide the rest.
  (void)stream;
  (void)owner;
  (void)group;
  return true;
}

bool renameOver(const std::string& temporary, const std::string& path, std::string* error) {
  // A read-only file (replaced only when the build was forced) cannot be renamed over: its
  // attribute goes for the rename and comes back on the new file.
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  if (readOnly) ::SetFileAttributesA(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  std::error_code failure;
  std::filesystem::rename(temporary, path, failure);  // replaces an existing file, unlike std::rename there
  if (readOnly) ::SetFileAttributesA(path.c_str(), attributes);
  if (failure) *error = failure.message();
  return !failure;
}

}  // namespace xal::replace_file
