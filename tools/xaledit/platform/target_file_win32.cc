// The record file's path looked at through the standard library's file
// status and equivalent().
#include <chrono>
#include <filesystem>
#include <system_error>

#include "tools/xaledit/platform/target_file.h"

namespace xal::target_file {

namespace {

std::string sourceItself(const std::string& source) { return "it is the source table " + source + " itself"; }

}  // namespace

XalFileStamp stampOf(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code failure;
  if (!fs::is_regular_file(path, failure)) return XalFileStamp{};
  XalFileStamp stamp;
  stamp.exists = true;
  stamp.size = static_cast<uint64_t>(fs::file_size(path, failure));
  const auto modified = fs::last_write_time(path, failure).time_since_epoch();
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(modified).count();
  stamp.modifiedSeconds = static_cast<int64_t>(nanoseconds / 1000000000);
  stamp.modifiedNanoseconds = static_cast<int64_t>(nanoseconds % 1000000000);
  // The file clock and the wall clock differ in their epoch: the look is timed by the file clock too.
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(fs::file_time_type::clock::now().time_since_epoch());
  stamp.lookedAtSeconds = static_cast<int64_t>(now.count());
  return stamp;
}

bool inspect(const std::string& path, const std::vector<std::string>& sources, XalTargetFile* target,
             std::string* error) {
  namespace fs = std::filesystem;
  *target = XalTargetFile{};
  target->path = path;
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
  target->readOnly = (status.permissions() & fs::perms::owner_write) == fs::perms::none;  // the read-only attribute
  target->mode = static_cast<unsigned>(status.permissions()) & 07777u;
  target->stamp = stampOf(path);
  return true;
}

}  // namespace xal::target_file
