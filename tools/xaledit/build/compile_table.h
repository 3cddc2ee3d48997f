// One table compiled in process by its compiler's parser and record layout,
// its record file written whole or not at all: the records go to a new file
// beside the record file, which replaces it only once the build decides to.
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

// A table's records written to a temporary file that nothing reads yet.
struct XalCompiledTable {
  XalCompileOutcome outcome;  // XAL_COMPILE_WRITTEN once the temporary file is complete and on disk, or unchanged
  std::string temporary;      // its name; empty when none is left (none is, for a record file unchanged)
};

namespace xal::build {

// Parses `sourcePath` as a table of `kind` and, when its compiler accepts it,
// writes the records to a new file beside `target`'s path, complete and on
// disk but not yet renamed; when the record file holds those bytes already,
// the outcome says it is unchanged and no file is left. A file is read in place (mapped); with `bytes`,
// the table is those bytes and `sourcePath` only names it.
XalCompiledTable compileBeside(const std::string& sourcePath, XalTableKind kind, const XalOutputTarget& target,
                               const std::string* bytes = nullptr);

// Renames a complete temporary file over `target`'s path; on a failure the
// temporary file is removed and the outcome says why.
XalCompileOutcome putInPlace(XalCompiledTable* compiled, const XalOutputTarget& target);

// Removes a temporary file that will not be used.
void throwAway(XalCompiledTable* compiled);

// compileBeside, then putInPlace: an old record file stays whole until the new one replaces it.
XalCompileOutcome compileTable(const std::string& sourcePath, XalTableKind kind, const XalOutputTarget& target,
                               const std::string* bytes = nullptr);

}  // namespace xal::build
