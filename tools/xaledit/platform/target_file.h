// What stands at a record file's path before a build replaces it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct XalTargetFile {
  bool exists = false;  // a regular file is there (or a link names one)
  std::string path;     // the file to replace: the path, or the file a symbolic link there names
  unsigned mode = 0;    // its permission bits
  uint64_t size = 0;
  bool readOnly = false;  // no one may write to it: a designer who marks a record file so means to keep it
};

namespace xal::target_file {

// Looks at `path`: true when nothing is there, or a regular file (or a link
// to one) that is none of `sources`; false with the reason in `error`.
bool inspect(const std::string& path, const std::vector<std::string>& sources, XalTargetFile* target,
             std::string* error);

}  // namespace xal::target_file
