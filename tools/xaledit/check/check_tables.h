// Checking tables: every error their compiler would stop at and every way a
// table compiles to something other than what its author meant, found as
// structured results (for the editor and the fixer) or printed at the line
// and column.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/xaledit/check/entry_index.h"
#include "tools/xaledit/common/table_kind.h"
#include "tools/xaledit/findings/diagnostic.h"
#include "tools/xaledit/sheet/mapping/cell_map.h"

// One table to check.
struct XalCheckTable {
  XalCheckTable() = default;
  XalCheckTable(std::string name, XalTableKind tableKind) : path(std::move(name)), kind(tableKind) {}
  XalCheckTable(std::string name, XalTableKind tableKind, std::string text)
      : path(std::move(name)), kind(tableKind), bytes(std::move(text)) {}

  std::string path;  // names the table in diagnostics; read only when `bytes` is unset
  XalTableKind kind = XAL_TABLE_UNKNOWN;
  std::optional<std::string> bytes;  // the table's bytes, when they are not (or not yet) a file: an unsaved buffer
  std::shared_ptr<const XalCellMap> cells;  // for a table converted from a sheet: its diagnostics are shown at cells
};

// How diagnostics are found and reported.
struct XalCheckOptions {
  bool werror = false;     // warnings count as errors for the exit status
  bool json = false;       // one JSON object a line instead of the GNU form
  bool color = false;      // colour the GNU form (a terminal without NO_COLOR)
  bool fixits = false;     // each fix printed: a fix-it:"FILE":{L:C-L:C}:"TEXT" line per edit, or a JSON fixes array
  bool showFixes = false;  // each fix shown under the caret line (a terminal)
  std::vector<std::string> disabled;  // warning names turned off with -Wno-NAME
  bool indexes = false;               // findInTables also gives each table's index of entries
};

// What the check found in one table, in counts.
struct XalCheckReport {
  unsigned errors = 0;
  unsigned warnings = 0;
  unsigned notes = 0;
  bool unreadable = false;   // the file could not be read at all (exit status 2)
  bool readerAgreed = true;  // the parse's events showed where the compiler stopped (false: a fault of the checker)
};

// Everything the check found in one table.
struct XalTableFindings {
  XalDiagnostics diagnostics;  // in the order they are printed: by the spot they point at
  XalCheckReport report;       // its counts include the diagnostics not kept
  unsigned unshown = 0;        // warnings and notes past the most that are kept
  XalEntryIndex entries;       // with the `indexes` option: every entry as the parse read it
};

namespace xal::check {

// Checks the tables together (references across them included): one result
// per table, in the order given. Each file is read once.
std::vector<XalTableFindings> findInTables(const std::vector<XalCheckTable>& tables, const XalCheckOptions& options);

// findInTables, then every diagnostic written to `out` (none when it is
// null); one report per table, in the order given.
std::vector<XalCheckReport> checkTables(const std::vector<XalCheckTable>& tables, const XalCheckOptions& options,
                                        FILE* out);

// 0 when no table has an error (nor a warning, with `werror`), 1 when one
// has, 2 when a file could not be read.
int exitStatus(const std::vector<XalCheckReport>& reports, bool werror);

}  // namespace xal::check
