// The conversion of one sheet into the tab-separated table its compiler
// reads: the columns mapped by the header row (or by position), the rows in
// sheet order, and an error at the cell for whatever a table cannot hold.
#pragma once

#include <string>
#include <vector>

#include "tools/xaledit/common/table_kind.h"
#include "tools/xaledit/sheet/mapping/cell_map.h"
#include "tools/xaledit/sheet/sheet.h"

enum XalSheetLevel : unsigned char {
  XAL_SHEET_NOTE,
  XAL_SHEET_WARNING,  // the table is made, but maybe not as the sheet looks
  XAL_SHEET_ERROR,
};

// One thing the conversion has to say, at a cell.
struct XalSheetMessage {
  XalSheetLevel level = XAL_SHEET_ERROR;
  uint32_t row = 0;
  uint32_t column = 0;
  std::string text;
};

// A sheet as a table.
struct XalSheetTable {
  XalTableKind kind = XAL_TABLE_UNKNOWN;
  std::string bytes;  // the source table, ending with the END OF FILE line
  XalCellMap cells;   // offsets of `bytes` back to the sheet's cells
  std::vector<XalSheetMessage> messages;
  unsigned errors = 0;
};

namespace xal::sheet {

// The source line that ends every converted table.
inline constexpr std::string_view kTableEnd = "END OF FILE\t\n";

// Converts `sheet` as a table of `kind`; `file` names it in the cell map.
void toTable(const XalSheet& sheet, XalTableKind kind, const std::string& file, XalSheetTable* table);

}  // namespace xal::sheet
