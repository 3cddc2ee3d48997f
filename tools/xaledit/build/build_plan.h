// What a build does: the tables it was given (files, and the conventionally
// named tables of folders), their kinds and the record file each one writes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/xaledit/common/table_kind.h"
#include "tools/xaledit/sheet/mapping/cell_map.h"

// One table of a build.
struct XalBuildTable {
  std::string source;  // the source table's path (for a sheet's table, "game.ods:talk")
  XalTableKind kind = XAL_TABLE_UNKNOWN;
  std::string record;                       // the record file it writes
  std::optional<std::string> bytes;         // a sheet's table, converted in memory
  std::shared_ptr<const XalCellMap> cells;  // where its bytes came from
  unsigned sheetErrors = 0;                 // cells its conversion refused: it is not built
  std::string folder;                       // a sheet's table: the workbook's folder
};

// How the command line asked for it.
struct XalBuildRequest {
  std::vector<std::string> inputs;        // folders and files; none means "."
  std::string outputFolder;               // empty: each table's own folder
  XalTableKind kind = XAL_TABLE_UNKNOWN;  // for the files named, when --kind is given
};

enum XalPlanResult : unsigned char {
  XAL_PLAN_OK,
  XAL_PLAN_USAGE,  // an unknown kind, an unreadable table or workbook, a folder without tables, two tables for one
                   // record file
};

namespace xal::build {

// The tables of `request`, in the order given (a folder's in the registry's
// order); on a usage error, the reason in `error`.
XalPlanResult planTables(const XalBuildRequest& request, std::vector<XalBuildTable>* tables, std::string* error);

// A path as the designer reads it: without a leading "./".
std::string shownPath(const std::string& path);

}  // namespace xal::build
