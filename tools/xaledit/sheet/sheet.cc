// The A1 names of cells that every message about a cell uses, and the
// limits every sheet reader keeps to.
#include "tools/xaledit/sheet/sheet.h"

namespace xal::sheet {

// Turns 0-based cell positions into A1 names and gathers what a reader hands on into a workbook.
// The sink from collector points at one XalSheetCollection: begin opens a sheet, each cell then
// goes through keep into the sheet opened last, and end stores that sheet's merges, so begin has
// to come before the other two. One budget runs across all the sheets of the workbook. A cell that
// keep refuses changes neither the budget nor the sheet.
std::string cellName(uint32_t row, uint32_t column) {
  std::string letters;
  // Base 26 without a zero digit, last letter first: column 26 starts with n = 27, which writes
  // 'A', then (27 - 1) / 26 = 1 puts another 'A' before it, giving "AA".
  for (uint64_t n = uint64_t{column} + 1; n > 0; n = (n - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return letters + std::to_string(uint64_t{row} + 1);
}

namespace {

void collectBegin(void* context, const std::string& name) {
  static_cast<XalSheetCollection*>(context)->workbook->sheets.push_back(XalSheet{name, {}});
}

bool collectCell(void* context, const XalCell& cell, std::string* error) {
  auto* collection = static_cast<XalSheetCollection*>(context);
  return keep(&collection->workbook->sheets.back(), cell, &collection->budget, error) == XAL_SHEET_OK;
}

void collectEnd(void* context, const std::vector<XalMerge>& merges) {
  static_cast<XalSheetCollection*>(context)->workbook->sheets.back().merges = merges;
}

std::string placeOf(const XalSheet& sheet, const XalCell& cell) {
  return (sheet.name.empty() ? "cell " : "sheet " + sheet.name + ", cell ") + cellName(cell.row, cell.column);
}

}  // namespace

XalSheetResult keep(XalSheet* sheet, XalCell cell, XalSheetBudget* budget, std::string* error) {
  if (cell.row >= kMaxRows || cell.column >= kMaxColumns) {
    *error = (sheet->name.empty() ? std::string("it") : "sheet " + sheet->name) + " has a cell past row " +
             std::to_string(kMaxRows) + " or column " + std::to_string(kMaxColumns);
    return XAL_SHEET_TOO_LARGE;
  }
  if (cell.text.size() > kMaxCellBytes) {
    *error = placeOf(*sheet, cell) + ": a text of " + std::to_string(cell.text.size()) + " bytes, more than the " +
             std::to_string(kMaxCellBytes) + " a cell may hold";
    return XAL_SHEET_TOO_LARGE;
  }
  if (budget->cells >= kMaxCells) {
    *error = "it holds more than " + std::to_string(kMaxCells) + " cells";
    return XAL_SHEET_TOO_LARGE;
  }
  const uint64_t bytes = cell.text.size() + cell.shown.size();
  // Compares with what is left instead of adding to the total; the difference cannot wrap, because
  // this check keeps budget->bytes at or under kMaxKeptBytes.
  if (bytes > kMaxKeptBytes - budget->bytes) {
    *error = placeOf(*sheet, cell) + ": its cells make more than " + std::to_string(kMaxKeptBytes >> 20) +
             " MB of text, repeats counted, more than a game's table needs";
    return XAL_SHEET_TOO_LARGE;
  }
  ++budget->cells;
  budget->bytes += bytes;
  sheet->cells.push_back(std::move(cell));
  return XAL_SHEET_OK;
}

XalSheetSink collector(XalSheetCollection* collection) {
  return XalSheetSink{collection, collectBegin, collectCell, collectEnd};
}

}  // namespace xal::sheet
