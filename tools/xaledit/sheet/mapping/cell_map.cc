// Offsets to cells: the last span that starts at or before the offset.
#include "tools/xaledit/sheet/mapping/cell_map.h"

#include <algorithm>

#include "tools/xaledit/sheet/sheet.h"

namespace xal::cell_map {

bool at(const XalCellMap& map, uint64_t offset, XalCellSpan* cell) {
  if (map.spans.empty()) return false;
  // The search finds the first span that starts after the offset, and the one before it holds the
  // byte. With spans at 0, 5 and 9, offset 7 stops at 9 and gives the span at 5. An offset before
  // the first span gets the first.
  auto after = std::upper_bound(map.spans.begin(), map.spans.end(), offset,
                                [](uint64_t wanted, const XalCellSpan& span) { return wanted < span.offset; });
  *cell = after == map.spans.begin() ? map.spans.front() : *(after - 1);
  return true;
}

std::string where(const XalCellMap& map, uint64_t offset) {
  XalCellSpan cell;
  if (!at(map, offset, &cell)) return map.file;
  const std::string name = xal::sheet::cellName(cell.row, cell.column);
  return map.file + ":" + (map.sheet.empty() ? name : map.sheet + "!" + name);
}

}  // namespace xal::cell_map
