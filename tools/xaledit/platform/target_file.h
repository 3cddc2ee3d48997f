// What stands at a path before a command writes a file there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a file was when it was looked at: a second look tells whether
// another program has written it since.
struct XalFileStamp {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;  // 0 where the system gives none
  uint64_t size = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  // When its bytes or its times last changed, which no tool can set back (a
  // copy that gives the old modification time back still moves it); 0 where
  // the system gives none.
  int64_t changedSeconds = 0;
  int64_t changedNanoseconds = 0;
  int64_t lookedAtSeconds = 0;  // the clock when it was looked at
};

struct XalTargetFile {
  bool exists = false;  // a regular file is there (or a link names one)
  std::string path;     // the file to replace: the path, or the file a symbolic link there names
  unsigned mode = 0;    // its permission bits
  uint64_t size = 0;
  bool readOnly = false;  // no one may write to it: a designer who marks a record file so means to keep it
  unsigned owner = 0;     // its owner and group, which a new file is given where the user may
  unsigned group = 0;
  unsigned links = 1;  // its names: more than one are hard links, which a rename would part
  XalFileStamp stamp;
};

namespace xal::target_file {

// How `path` stands now; `exists` false when nothing is there.
XalFileStamp stampOf(const std::string& path);

// Whether the file stamped `now` is still the one stamped `then`: the same
// file, size and modification time.
bool sameStamp(const XalFileStamp& then, const XalFileStamp& now);

// Whether a write could have come in the same tick of the file system's clock
// as the look that gave `stamp`, so that its time cannot tell: the bytes must.
bool stampTooRecent(const XalFileStamp& stamp);

// Looks at `path`: true when nothing is there, or a regular file (or a link
// to one) that is none of `sources`; false with the reason in `error`.
bool inspect(const std::string& path, const std::vector<std::string>& sources, XalTargetFile* target,
             std::string* error);

}  // namespace xal::target_file
