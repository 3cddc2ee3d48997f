// Writing a file where one may be already: the one way export, import and
// fix put their files down, with build's care for what is there. A file
// whose bytes would not change is not touched; a read-only one is replaced
// only when forced; a file LibreOffice holds open never; a symbolic link is
// written through (the file it names is replaced) and a file of several hard
// links is written in place, so that every name shows the new bytes; the
// owner, group and mode stay (a file whose owner or group a new file could not
// get is written in place too); and a file another program wrote since it was
// read is left as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/xaledit/platform/target_file.h"

// A file looked at before it is written: what stands there and its bytes.
struct XalWriteTarget {
  std::string path;    // as named
  XalTargetFile file;  // what is there, behind a symbolic link
  std::string bytes;   // its bytes when it exists, read while `file.stamp` held
};

enum XalWriteResult : unsigned char {
  XAL_WRITE_WRITTEN,
  XAL_WRITE_UNCHANGED,  // it held these bytes already: not touched, not even its time
  XAL_WRITE_REFUSED,    // it is left as it is; `why` says why and how to go on
  XAL_WRITE_FAILED,     // it could not be written; what was there is left whole
};

struct XalWriteOutcome {
  XalWriteResult result = XAL_WRITE_FAILED;
  std::string why;
  std::vector<std::string> notes;  // leftovers of stopped runs, other hard links
};

// What a command asks of the writing.
struct XalWriteRules {
  std::string command;  // "fix", "import", ...: the runs whose leftovers (".NAME.new-PID-N") are removed or named
  bool force = false;   // --force: a read-only file, or one that `differs` protects, is replaced
  std::string
      differs;  // when set, a file that differs from the new bytes is replaced only when forced, and this says why
};

namespace xal::write_over {

inline constexpr char kReadOnly[] = "it is read-only (give --force to replace it all the same)";

// Looks at `path` and reads the file there; false with `why` when no file
// can be written there (a folder, a link to nothing, a device) or it cannot be read.
bool look(const std::string& path, XalWriteTarget* target, std::string* why);

// Who holds the file at `path` open in LibreOffice, from the lock file it
// keeps beside it (".~lock.NAME#": "user on host, since ..."), or empty.
std::string heldOpenBy(const std::string& path);

// Writes `bytes` where `target` was looked at, by `rules`.
XalWriteOutcome write(const XalWriteTarget& target, std::string_view bytes, const XalWriteRules& rules);

// The leftovers of stopped runs of `command` beside `path` (".NAME.new-PID-N"):
// those of ended runs removed, the others left; a note for each.
std::vector<std::string> sweepLeftovers(const std::string& path, const std::string& command);

// The line (from 1) on which `a` and `b` first differ.
uint64_t firstDifferentLine(std::string_view a, std::string_view b);

}  // namespace xal::write_over

// What differs per system (write_over_posix.cc, write_over_win32.cc).
namespace xal::write_over::system {

// Writes `bytes` into the file at `path` itself, keeping its identity: room
// for them is found first, and stop signals wait until the file is whole.
bool writeInPlace(const std::string& path, std::string_view bytes, std::string* why);

// Whether a new file made by this process can be given `owner` and `group`.
bool mayGive(unsigned owner, unsigned group);

}  // namespace xal::write_over::system
