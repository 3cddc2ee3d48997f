// The conversion of one sheet into the tab-separated table its compiler
// reads: the columns mapped by the header row (or by position), the rows in
// sheet order, and an error at the cell for whatever a table cannot hold. It
// takes the cells one at a time as a reader meets them, keeping one row.
#pragma once

#include <string>
#include <vector>

#include "tools/xaledit/common/table_kind.h"
#include "tools/xaledit/sheet/mapping/cell_map.h"
#include "tools/xaledit/sheet/mapping/table_columns.h"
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

// Which field each column of the sheet fills.
struct XalColumnMap {
  std::vector<size_t> fieldOf;     // by column; npos for a notes column (past its end: npos too)
  std::vector<uint32_t> columnOf;  // by field; UINT32_MAX when the sheet has no such column
  bool byPosition = false;         // no header row: the first columns in the fields' order
};

// An END OF FILE row met before the sheet's end: an error once the rows below it are counted.
struct XalPendingEnd {
  uint32_t row = 0;
  uint32_t column = 0;
  size_t messageAt = 0;  // where its error goes among the messages
  size_t entriesBelow = 0;
};

// A conversion under way: the header row while it is not yet known to be
// one, the row being read (a cell per field), what it has to say later.
struct XalTableConversion {
  XalSheetTable* table = nullptr;
  std::vector<XalSheetField> fields;
  XalColumnMap map;
  bool mapped = false;            // the first row is settled as header or entry
  std::vector<XalCell> firstRow;  // until then
  uint32_t row = 0;               // the row being read
  bool inRow = false;
  std::vector<XalCell> cells;         // of the row being read, by field
  std::vector<bool> present;          // which of `cells` the row has
  bool holdsField = false;            // the row has a cell in a mapped column
  uint32_t firstColumn = UINT32_MAX;  // its first cell's column
  uint32_t lastColumn = 0;
  uint32_t endRow = 0;         // one past the last row that held a cell
  uint32_t firstEntryRow = 0;  // below the header row, when there is one
  std::vector<bool> leftOut;   // by column: a cell in a column of no field
  std::vector<XalPendingEnd> ends;
  // The row's fields' texts, each the whole text of one of `cells` or of
  // `scratch` (where a cell's text had to change), or "".
  std::vector<std::string_view> texts;
  std::vector<std::string> scratch;  // by field, reused
  bool stopped = false;              // a limit was reached: nothing more is taken
};

namespace xal::sheet {

// The source line that ends every converted table.
inline constexpr std::string_view kTableEnd = "END OF FILE\t\n";

// Starts converting a sheet named `sheetName` as a table of `kind` into
// `table`; `file` names it in the cell map.
void startTable(XalTableConversion* conversion, XalTableKind kind, const std::string& file,
                const std::string& sheetName, XalSheetTable* table);

// Takes the next cell, which comes after the one before it (a later row, or
// further right); false, with the reason in `error`, when it does not or the
// table has grown past the limit: the sheet cannot be read.
bool addCell(XalTableConversion* conversion, const XalCell& cell, std::string* error);

// Ends the table; `merges` are the sheet's merged ranges.
void finishTable(XalTableConversion* conversion, const std::vector<XalMerge>& merges);

// Converts `sheet` as a table of `kind` (its cells in any order).
void toTable(const XalSheet& sheet, XalTableKind kind, const std::string& file, XalSheetTable* table);

}  // namespace xal::sheet
