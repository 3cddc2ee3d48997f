// xaledit check: reads tables with the compilers' own reading rules and
// reports, at the line and column, every error their compiler would stop at
// and every way a table compiles to something other than what its author meant.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "check/diagnostic.h"
#include "table_kind.h"

namespace CLI {
class App;
}

// One table to check.
struct XalCheckTable {
  std::string path;
  XalTableKind kind = XAL_TABLE_UNKNOWN;
};

// How diagnostics are reported.
struct XalCheckOptions {
  bool werror = false;  // warnings count as errors for the exit status
  bool json = false;    // one JSON object a line instead of the GNU form
  bool color = false;   // colour the GNU form (a terminal without NO_COLOR)
  bool fixits = false;  // each fix printed: a fix-it:"FILE":{L:C-L:C}:"TEXT" line per edit, or a JSON fixes array
  bool showFixes = false;  // each fix shown under the caret line (a terminal)
  std::vector<std::string> disabled;  // warning names turned off with -Wno-NAME
};

// What the check found in one table.
struct XalCheckReport {
  unsigned errors = 0;
  unsigned warnings = 0;
  unsigned notes = 0;
  bool unreadable = false;  // the file could not be read at all (exit status 2)
  bool readerAgreed = true;  // the checker's own walk stopped where the compiler did (false: a fault of the checker)
};

// What the check found in one table: its counts and its diagnostics, in the
// order they are printed, each with its fix when the mend is plain.
struct XalTableFindings {
  XalCheckReport report;
  XalDiagnostics diagnostics;
  unsigned unshown = 0;  // warnings and notes past the most that are kept
};

namespace xal::check {

// A table this large is parsed by its compiler and walked at the same time, on two threads.
inline constexpr uint64_t kLargeTable = uint64_t{8} << 20;

// Checks the tables together (references across them included) and returns
// what it found, one entry per table in the order given; prints nothing.
std::vector<XalTableFindings> findInTables(const std::vector<XalCheckTable>& tables, const XalCheckOptions& options);

// Checks the tables together (references across them included) and writes
// every diagnostic to `out`; one report per table, in the order given.
std::vector<XalCheckReport> checkTables(const std::vector<XalCheckTable>& tables, const XalCheckOptions& options,
                                        FILE* out);

// 0 when no table has an error (nor a warning, with `werror`), 1 when one
// has, 2 when a file could not be read.
int exitStatus(const std::vector<XalCheckReport>& reports, bool werror);

// Adds the "check" subcommand; `status` receives its exit status when it runs.
void addCommand(CLI::App* app, int* status);

}  // namespace xal::check
