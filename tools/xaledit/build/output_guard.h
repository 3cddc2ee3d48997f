// Whether a build may replace the file at a record file's path: it never
// writes over a file that is not a record file of its table's kind.
#pragma once

#include <string>
#include <vector>

#include "tools/xaledit/common/table_kind.h"

// Where a record file is written and what it replaces.
struct XalOutputTarget {
  std::string path;     // the file to replace: the record path, or the file a symbolic link there names
  bool exists = false;  // an old record file is there
  unsigned mode = 0;    // its permission bits, kept by the new file
  unsigned owner = 0;   // its owner and group, kept where the user may
  unsigned group = 0;
};

namespace xal::build {

// True when `recordPath` may receive the record file of `kind`: it does not
// exist yet, or it is a regular file (or a link to one) that is none of
// `sources` and is empty or holds only whole records of `kind` that a source
// can give, and is not read-only unless `force`. A file whose records all
// carry another kind's class is that kind's record file, even where its bytes
// read as records of `kind` too. Otherwise false, with the reason in `error`.
bool checkOutput(const std::string& recordPath, XalTableKind kind, const std::vector<std::string>& sources, bool force,
                 XalOutputTarget* target, std::string* error);

}  // namespace xal::build
