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

// One cell that holds something; empty cells are not kept.
struct XalCell {
  uint32_t row = 0;     // 0-based
  uint32_t column = 0;  // 0-based
  XalCellType type = XAL_CELL_TEXT;
  std::string text;
};

// One sheet: its cells in row order, left to right within a row.
struct XalSheet {
  std::string name;
  std::vector<XalCell> cells;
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

namespace xal::sheet {

// Limits that keep a hostile file from taking the machine's memory.
inline constexpr uint64_t kMaxFileBytes = uint64_t{256} << 20;  // a workbook or export on disk
inline constexpr uint64_t kMaxPartBytes = uint64_t{256} << 20;  // one part of a workbook, inflated
inline constexpr uint64_t kMaxCells = uint64_t{4} << 20;        // cells that hold something (a million rows of a table)
inline constexpr uint32_t kMaxRows = 1u << 20;                  // rows of a sheet (a spreadsheet's own limit)
inline constexpr uint32_t kMaxColumns = 1u << 14;               // columns of a sheet

// Adds `cell` to `sheet` within the limits of a sheet and of `*cellsSoFar`
// cells in the whole workbook.
XalSheetResult keep(XalSheet* sheet, XalCell cell, uint64_t* cellsSoFar, std::string* error);

// "E17" for row 16, column 4 (both 0-based).
std::string cellName(uint32_t row, uint32_t column);

}  // namespace xal::sheet
