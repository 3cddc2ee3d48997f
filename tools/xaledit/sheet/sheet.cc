// The A1 names of cells that every message about a cell uses, and the
// limits every sheet reader keeps to.
#include "tools/xaledit/sheet/sheet.h"

namespace xal::sheet {

std::string cellName(uint32_t row, uint32_t column) {
  std::string letters;
  for (uint64_t n = uint64_t{column} + 1; n > 0; n = (n - 1) / 26) {
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  }
  return letters + std::to_string(uint64_t{row} + 1);
}

XalSheetResult keep(XalSheet* sheet, XalCell cell, uint64_t* cellsSoFar, std::string* error) {
  if (cell.row >= kMaxRows || cell.column >= kMaxColumns) {
    *error = "sheet " + sheet->name + " has a cell past row " + std::to_string(kMaxRows) + " or column " +
             std::to_string(kMaxColumns);
    return XAL_SHEET_TOO_LARGE;
  }
  if (*cellsSoFar >= kMaxCells) {
    *error = "it holds more than " + std::to_string(kMaxCells) + " cells";
    return XAL_SHEET_TOO_LARGE;
  }
  ++*cellsSoFar;
  sheet->cells.push_back(std::move(cell));
  return XAL_SHEET_OK;
}

}  // namespace xal::sheet
