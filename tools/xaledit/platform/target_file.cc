// The record file's path looked at: lstat, stat and realpath on Linux, where
// a file is the same as a source when its device and inode are; the
// standard library's file status and equivalent() on Windows.
#include "platform/target_file.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <filesystem>
#include <system_error>
#else
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#endif

namespace xal::target {

namespace {

std::string sourceItself(const std::string& source) { return "it is the source table " + source + " itself"; }

}  // namespace

#ifdef _WIN32

bool inspect(const std::string& path, const std::vector<std::string>& sources, XalTargetFile* target,
             std::string* error) {
  namespace fs = std::filesystem;
  *target = XalTargetFile{false, path, 0, 0};
  std::error_code failure;
  const fs::file_status link = fs::symlink_status(path, failure);
  if (!fs::exists(link)) {
    if (!failure || failure == std::errc::no_such_file_or_directory) return true;
    *error = failure.message();
    return false;
  }
  const fs::file_status status = fs::status(path, failure);
  if (!fs::exists(status)) {
    *error = "it is a symbolic link to nothing";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    *error = fs::is_directory(status) ? "it is a folder" : "it is not a regular file";
    return false;
  }
  for (const std::string& source : sources) {
    std::error_code unlike;
    if (fs::equivalent(path, source, unlike)) {
      *error = sourceItself(source);
      return false;
    }
  }
  if (fs::is_symlink(link)) {
    // The new file replaces the one the link names, and the link stays.
    const fs::path resolved = fs::canonical(path, failure);
    if (failure) {
      *error = failure.message();
      return false;
    }
    target->path = resolved.string();
  }
  target->exists = true;
  target->size = static_cast<uint64_t>(fs::file_size(path, failure));
  return true;
}

#else

bool inspect(const std::string& path, const std::vector<std::string>& sources, XalTargetFile* target,
             std::string* error) {
  *target = XalTargetFile{false, path, 0, 0};
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0) {
    if (errno == ENOENT) return true;
    *error = std::strerror(errno);
    return false;
  }
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    *error = "it is a symbolic link to nothing";
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    *error = S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file";
    return false;
  }
  for (const std::string& source : sources) {
    struct stat sourceStatus {};
    if (::stat(source.c_str(), &sourceStatus) == 0 && status.st_dev == sourceStatus.st_dev &&
        status.st_ino == sourceStatus.st_ino) {
      *error = sourceItself(source);
      return false;
    }
  }
  if (S_ISLNK(link.st_mode)) {
    // The new file replaces the one the link names, and the link stays.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
      *error = std::strerror(errno);
      return false;
    }
    target->path = resolved;
  }
  target->exists = true;
  target->mode = static_cast<unsigned>(status.st_mode & 07777);
  target->size = static_cast<uint64_t>(status.st_size);
  return true;
}

#endif

}  // namespace xal::target
