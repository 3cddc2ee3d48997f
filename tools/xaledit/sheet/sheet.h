// A spreadsheet as the sheet readers hand it on: named sheets of typed cells,
// row by row, whatever file (workbook or CSV/TSV export) it came from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum XalCellType : unsigned char {
  XAL_CELL_TEXT,      // shown text (strings, booleans, dates, every CSV cell)
  XAL_CELL_NUMBER,    // a number; `text` holds its value in decimal as stored
  XAL_CELL_NO_VALUE,  // a formula whose computed value the file does not hold
  XAL_CELL_ERROR,     // a formula that gave an error ("#DIV/0!" ...)
};

// How a number cell's shown text came about.
enum XalCellShown : unsigned char {
  XAL_SHOWN_UNKNOWN,  // the file does not fix it (the machine's date form, a column's width)
  XAL_SHOWN_EXACT,    // `shown` is what the sheet shows
};

// One cell that holds something; empty cells are not kept.
struct XalCell {
  uint32_t row = 0;     // 0-based
  uint32_t column = 0;  // 0-based
  XalCellType type = XAL_CELL_TEXT;
  std::string text;
  // A number cell's shown text (its format applied), or the nearest plain
  // form when not exact; `date` when the format shows a date or a time.
  std::string shown = {};
  XalCellShown shownAs = XAL_SHOWN_UNKNOWN;
  bool date = false;
};

// Cells merged into one: the first shows its value over all of them.
struct XalMerge {
  uint32_t row = 0;
  uint32_t column = 0;
  uint32_t rows = 1;
  uint32_t columns = 1;
};

// One sheet: its cells in row order, left to right within a row.
struct XalSheet {
  std::string name;
  std::vector<XalCell> cells;
  std::vector<XalMerge> merges = {};
};

struct XalWorkbook {
  std::vector<XalSheet> sheets;
};

enum XalSheetResult : unsigned char {
  XAL_SHEET_OK,
  XAL_SHEET_UNREADABLE,   // the file cannot be opened or read
  XAL_SHEET_CORRUPT,      // not a workbook of its kind, or damaged
  XAL_SHEET_ENCRYPTED,    // saved with a password
  XAL_SHEET_TOO_LARGE,    // past one of the readers' limits
  XAL_SHEET_UNSUPPORTED,  // a workbook this build cannot read
};

// Where a reader hands what it meets: each sheet's cells that hold
// something, in the sheet's order (row by row, left to right).
struct XalSheetSink {
  void* context = nullptr;
  void (*begin)(void* context, const std::string& name) = nullptr;
  // False, with the reason in `error`, stops the reading.
  bool (*cell)(void* context, const XalCell& cell, std::string* error) = nullptr;
  void (*end)(void* context, const std::vector<XalMerge>& merges) = nullptr;
};

// What the cells of one workbook have made so far, under the limits.
struct XalSheetBudget {
  uint64_t cells = 0;
  uint64_t bytes = 0;
};

// A workbook being collected, and what its cells have made so far.
struct XalSheetCollection {
  XalWorkbook* workbook = nullptr;
  XalSheetBudget budget = {};
};

namespace xal::sheet {

// Limits that keep a hostile file from taking the machine's memory.
inline constexpr uint64_t kMaxFileBytes = uint64_t{256} << 20;  // a workbook or export on disk
inline constexpr uint64_t kMaxPartBytes = uint64_t{256} << 20;  // one part of a workbook, inflated
inline constexpr uint64_t kMaxCells = uint64_t{4} << 20;        // cells that hold something (a million rows of a table)
// Cells that hold something a reader hands on, repeats counted: every
// column of a table's million rows and more, so that a sheet streamed into
// its table is bounded by its table's bytes, not by its cells.
inline constexpr uint64_t kMaxHandedCells = uint64_t{16} << 20;
inline constexpr uint32_t kMaxRows = 1u << 20;     // rows of a sheet (a spreadsheet's own limit)
inline constexpr uint32_t kMaxColumns = 1u << 14;  // columns of a sheet
// Bytes of all the cells' texts a workbook may make, repeats expanded: as
// much as the largest file it could be read from, so that a small file
// cannot make a large sheet.
inline constexpr uint64_t kMaxKeptBytes = kMaxFileBytes;
// The longest text a cell may hold: ten times the longest field of any
// table, so that a longer cell is refused by its field's own rule first.
inline constexpr uint64_t kMaxCellBytes = uint64_t{1} << 20;

// Adds `cell` to `sheet` within the limits of a sheet and of what the whole
// workbook has made so far in `*budget`.
XalSheetResult keep(XalSheet* sheet, XalCell cell, XalSheetBudget* budget, std::string* error);

// What collects a reader's sheets into `collection->workbook`, each cell
// kept under the collection's budget; it must outlive the reading.
XalSheetSink collector(XalSheetCollection* collection);

// "E17" for row 16, column 4 (both 0-based).
std::string cellName(uint32_t row, uint32_t column);

}  // namespace xal::sheet
