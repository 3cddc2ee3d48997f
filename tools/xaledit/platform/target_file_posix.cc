// A path looked at: lstat, stat and realpath, where a file is the same as a
// source when its device and inode are.
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "tools/xaledit/platform/target_file.h"

namespace xal::target_file {

namespace {

std::string sourceItself(const std::string& source) { return "it is the source table " + source + " itself"; }

// The clock is read after the status was taken, and stampTooRecent compares the two: a file
// modified at second 100 and looked at in second 102 is still too recent to tell, in second 103 no
// longer.
XalFileStamp stampFrom(const struct stat& status) {
  XalFileStamp stamp;
  stamp.exists = true;
  stamp.device = static_cast<uint64_t>(status.st_dev);
  stamp.inode = static_cast<uint64_t>(status.st_ino);
  stamp.size = static_cast<uint64_t>(status.st_size);
  stamp.modifiedSeconds = static_cast<int64_t>(status.st_mtim.tv_sec);
  stamp.modifiedNanoseconds = static_cast<int64_t>(status.st_mtim.tv_nsec);
  stamp.changedSeconds = static_cast<int64_t>(status.st_ctim.tv_sec);
  stamp.changedNanoseconds = static_cast<int64_t>(status.st_ctim.tv_nsec);
  stamp.lookedAtSeconds = static_cast<int64_t>(::time(nullptr));
  return stamp;
}

}  // namespace

XalFileStamp stampOf(const std::string& path) {
  struct stat status {};
  // Follows links, as the stamp from inspect does, so the two can be compared. Any failure, not
  // just a missing file, gives the empty stamp.
  if (::stat(path.c_str(), &status) != 0) return XalFileStamp{};
  return stampFrom(status);
}

bool inspect(const std::string& path, const std::vector<std::string>& sources, XalTargetFile* target,
             std::string* error) {
  *target = XalTargetFile{};
  // Set before the checks, so a caller that finds nothing there still knows where to create the
  // file.
  target->path = path;
  struct stat link {};
  // lstat sees the link itself, so a dangling link is refused below and not taken for a free path.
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
    // Device and inode also match a source reached by another spelling, a link or a hard link. A
    // source that cannot be looked at is passed over.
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
  // Drops the file type bits: 0100644 becomes 0644.
  target->mode = static_cast<unsigned>(status.st_mode & 07777);
  target->size = static_cast<uint64_t>(status.st_size);
  // 0444 counts as read-only; 0464 does not, since the group may write.
  target->readOnly = (status.st_mode & 0222) == 0;  // by its mode: root may write to any file
  target->owner = static_cast<unsigned>(status.st_uid);
  target->group = static_cast<unsigned>(status.st_gid);
  target->links = static_cast<unsigned>(status.st_nlink);
  target->stamp = stampFrom(status);
  return true;
}

}  // namespace xal::target_file
