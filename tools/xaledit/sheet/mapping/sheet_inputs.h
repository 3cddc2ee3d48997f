// Where build and check meet workbooks and exports: a file named on their
// command line (or found in a folder) becomes the in-memory tables it holds,
// and the check's findings on them are printed at the cells they came from.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/xaledit/common/table_kind.h"
#include "tools/xaledit/findings/spot_name.h"
#include "tools/xaledit/sheet/mapping/cell_map.h"

// One table that a workbook or export holds, as build and check take it.
struct XalSheetInput {
  std::string name;  // "game.ods:talk", or the export's own name: the table in messages
  std::string file;  // the workbook or export
  XalTableKind kind = XAL_TABLE_UNKNOWN;
  std::string bytes;  // the source table
  std::shared_ptr<const XalCellMap> cells;
  unsigned errors = 0;  // the conversion's own: such a table is neither checked nor built
};

namespace xal::sheet {

// One paragraph for the help of build and check: which spreadsheet files this
// build reads, its lines broken by `lineBreak` (a blank, for CLI11 to wrap).
std::string inputsHelp(char lineBreak = '\n');

// True when `path` names a workbook or export by its name (.ods, .xlsx, .csv, .tsv).
bool isSheetInput(const std::string& path);

// The workbooks and exports that `folder` holds, by name, sorted.
std::vector<std::string> inputsIn(const std::string& folder);

// Reads the workbook or export at `path` and appends its tables to `inputs`;
// what the conversion says goes to `out`, prefixed by `program` for the file
// as a whole. False (with the reason printed) when the file cannot be read,
// or holds two sheets for one table.
bool loadInputs(const std::string& path, XalTableKind kind, const char* program, FILE* out,
                std::vector<XalSheetInput>* inputs);

// The names of a converted table's spots by the cells they came from
// ("game.ods" and "talk!E17"), for the check to print its findings at.
XalSpotNamer cellNamer(std::shared_ptr<const XalCellMap> cells);

}  // namespace xal::sheet
