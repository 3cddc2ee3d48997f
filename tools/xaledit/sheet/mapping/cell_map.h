// Where each byte of a table converted from a sheet came from: a byte offset
// of the table back to the sheet cell that holds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// From `offset` on, the table's bytes come from this cell.
struct XalCellSpan {
  uint64_t offset = 0;
  uint32_t row = 0;
  uint32_t column = 0;
};

struct XalCellMap {
  std::string file;                // the workbook or export, as the designer named it
  std::string sheet;               // the sheet's name; empty for a CSV or TSV export
  std::vector<XalCellSpan> spans;  // in rising offsets
};

namespace xal::cell_map {

// The cell that holds byte `offset`; false for a map without spans.
bool at(const XalCellMap& map, uint64_t offset, XalCellSpan* cell);

// "workbook.ods:talk!E17" for an offset (the sheet left out for an export).
std::string where(const XalCellMap& map, uint64_t offset);

}  // namespace xal::cell_map
