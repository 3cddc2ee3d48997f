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
#include "tools/xaledit/check/table_hearing.h"
#include "tools/xaledit/common/table_kind.h"
#include "tools/xaledit/findings/diagnostic.h"
#include "tools/xaledit/findings/report_print.h"
#include "tools/xaledit/findings/spot_name.h"

// One table to check.
struct XalCheckTable {
  XalCheckTable() = default;
  XalCheckTable(std::string name, XalTableKind tableKind) : path(std::move(name)), kind(tableKind) {}
  XalCheckTable(std::string name, XalTableKind tableKind, std::string text)
      : path(std::move(name)), kind(tableKind), bytes(std::move(text)) {}

  std::string path;  // names the table in diagnostics; read only when `bytes` is unset
  XalTableKind kind = XAL_TABLE_UNKNOWN;
  std::optional<std::string> bytes;  // the table's bytes, when they are not (or not yet) a file: an unsaved buffer
  XalSpotNamer spots;  // for a table converted from a sheet: its diagnostics are shown at the cells it names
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
  bool indexTexts = true;             // the index holds each field's text (a caller that keeps the bytes needs none)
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

// One table heard on its own: its own diagnostics, before the references
// across tables are judged, and what judging them takes. findInTables hears
// every table so; the editor's server keeps a table heard until it changes.
struct XalHeardTable {
  std::string path;  // names the table in the warnings about references into it
  XalTableKind kind = XAL_TABLE_UNKNOWN;
  XalDiagnostics diagnostics;
  XalCheckReport report;  // so far only the diagnostics not kept are counted
  unsigned unshown = 0;
  XalEntryIndex entries;          // with the `indexes` option
  std::vector<uint32_t> defined;  // sorted, each once
  std::vector<XalReference> references;
  bool readable = false;         // its bytes were had
  bool readToEnd = true;         // false: the compiler stopped, so later entries are unknown
  uint64_t stopOffset = 0;       // where it stopped
  uint32_t referencedKinds = 0;  // the kinds whose references were kept
};

// What the references of one table come to among the tables heard with it.
struct XalJudgedReferences {
  XalDiagnostics diagnostics;      // references that the table of their kind does not define
  std::vector<uint64_t> unjudged;  // by table: references into it not judged, as it stops early
};

namespace xal::check {

// The kinds whose references are kept when tables of `kinds` are checked
// together: every kind among them, none for a table alone.
uint32_t referencedKindsOf(const std::vector<XalTableKind>& kinds);

// Hears one table on its own (reading its file when it has no bytes), a
// large one split over up to `threads` threads.
XalHeardTable hearAlone(const XalCheckTable& table, const XalCheckOptions& options, uint32_t referencedKinds,
                        unsigned threads);

// Judges the references of `group[which]` against every table of the group
// (itself included), in the group's order.
XalJudgedReferences judgeReferences(const std::vector<const XalHeardTable*>& group, size_t which,
                                    const XalCheckOptions& options);

// One table's findings: its own diagnostics, those of its references, and a
// note when `unjudged` references of the other tables could not be judged
// against it; in the order they are printed, counted, each with its mend on
// `bytes` (the table's bytes as heard). The entries are left out.
XalTableFindings findingsOf(const XalHeardTable& heard, const XalJudgedReferences& judged, uint64_t unjudged,
                            std::string_view bytes, const XalCheckOptions& options);

// Checks the tables together (references across them included): one result
// per table, in the order given. Each file is read once.
std::vector<XalTableFindings> findInTables(const std::vector<XalCheckTable>& tables, const XalCheckOptions& options);

// findInTables, then every diagnostic written to `out` (none when it is
// null); one report per table, in the order given.
std::vector<XalCheckReport> checkTables(const std::vector<XalCheckTable>& tables, const XalCheckOptions& options,
                                        FILE* out);

// The form of the printed diagnostics that `options` ask for.
XalPrintOptions printOptions(const XalCheckOptions& options);

// 0 when no table has an error (nor a warning, with `werror`), 1 when one
// has, 2 when a file could not be read.
int exitStatus(const std::vector<XalCheckReport>& reports, bool werror);

}  // namespace xal::check
