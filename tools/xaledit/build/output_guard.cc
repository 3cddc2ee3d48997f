// The output rule. A source table is text and every record holds at least
// one 0x00 byte (the end of its text), so no source table passes for a
// record file; a file that decodes to whole records of the kind is one that a
// build or a compiler wrote, and replacing it loses nothing hand-written.
#include "build/output_guard.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "decode/decode.h"
#include "decode/mapped_file.h"

namespace xal::build {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Why `bytes`, which hold no whole records of `kind`, are no record file.
std::string whyNoRecordFile(std::string_view bytes, XalTableKind kind, const XalDecodeFault& fault) {
  if (bytes.find('\0') == std::string_view::npos) {
    return bytes.find("END OF FILE\t") != std::string_view::npos
               ? "it is a source table (text with the line \"END OF FILE\"), not a record file"
               : "it is text, not a record file (every record holds a 0x00 byte)";
  }
  return "it is not a " + std::string(xal::kinds::word(kind)) + " record file: " + xal::decode::describeFault(fault);
}

bool holdsRecords(const std::string& path, XalTableKind kind, std::string* error) {
  XalMappedFile file;
  std::string reason;
  if (!xal::mapped::open(&file, path.c_str(), &reason)) {
    *error = "cannot read it to see whether it is a record file: " + reason;
    return false;
  }
  XalDecodeFault fault;
  uint64_t records = 0;
  const std::string_view bytes = xal::mapped::bytes(file);
  const bool recordFile = xal::decode::isRecordFile(bytes, kind, &fault, &records);
  if (!recordFile) *error = whyNoRecordFile(bytes, kind, fault);
  xal::mapped::close(&file);
  return recordFile;
}

}  // namespace

bool checkOutput(const std::string& recordPath, XalTableKind kind, const std::vector<std::string>& sources,
                 XalOutputTarget* target, std::string* error) {
  *target = XalOutputTarget{recordPath, false, 0};
  struct stat link {};
  if (::lstat(recordPath.c_str(), &link) != 0) {
    if (errno == ENOENT) return true;
    *error = std::strerror(errno);
    return false;
  }
  struct stat status {};
  if (::stat(recordPath.c_str(), &status) != 0) {
    *error = "it is a symbolic link to nothing";
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    *error = S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file";
    return false;
  }
  for (const std::string& source : sources) {
    struct stat sourceStatus {};
    if (::stat(source.c_str(), &sourceStatus) == 0 && sameFile(status, sourceStatus)) {
      *error = "it is the source table " + source + " itself";
      return false;
    }
  }
  if (S_ISLNK(link.st_mode)) {
    // The new file replaces the one the link names, and the link stays.
    char resolved[PATH_MAX];
    if (::realpath(recordPath.c_str(), resolved) == nullptr) {
      *error = std::strerror(errno);
      return false;
    }
    target->path = resolved;
  }
  target->exists = true;
  target->mode = static_cast<unsigned>(status.st_mode & 07777);
  return status.st_size == 0 || holdsRecords(target->path, kind, error);
}

}  // namespace xal::build
