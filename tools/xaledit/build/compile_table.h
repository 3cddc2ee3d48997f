// One table compiled in process by its compiler's parser and record layout,
// its record file written whole or not at all.
#pragma once

#include <cstdint>
#include <string>

#include "tools/xaledit/build/output_guard.h"
#include "tools/xaledit/common/table_kind.h"

enum XalCompileResult : unsigned char {
  XAL_COMPILE_WRITTEN,
  XAL_COMPILE_REJECTED,  // the compiler stops on the table: nothing is written
  XAL_COMPILE_WRITE_FAILED,
};

// What came of it.
struct XalCompileOutcome {
  XalCompileResult result = XAL_COMPILE_REJECTED;
  uint64_t records = 0;
  std::string message;     // the compiler's own line, or why the file could not be written
  bool unchanged = false;  // the record file held these bytes already and was not touched
};

namespace xal::build {

// Parses `sourcePath` as a table of `kind` and, when its compiler accepts it,
// writes the records to a new file beside `target`'s path, renamed over it
// once complete: an old record file stays whole until the new one replaces it.
// With `bytes`, the table is those bytes and `sourcePath` only names it.
XalCompileOutcome compileTable(const std::string& sourcePath, XalTableKind kind, const XalOutputTarget& target,
                               const std::string* bytes = nullptr);

}  // namespace xal::build
