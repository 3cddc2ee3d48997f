// Fuzz target: the input as a CSV or TSV export, read with each delimiter and
// converted as each kind of table. Nothing may crash; every table ends with
// its END OF FILE line, its cell map rises within its bytes, and a table that
// converts without an error reads back from a sheet as the same bytes.
#include <string>
#include <string_view>

#include "fuzz/harness.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/sheet/formats/csv_reader.h"
#include "tools/xaledit/sheet/mapping/sheet_table.h"
#include "tools/xaledit/sheet/mapping/table_rows.h"

namespace {

void checkTable(const XalSheet& sheet, XalTableKind kind, std::string_view input) {
  XalSheetTable table;
  xal::sheet::toTable(sheet, kind, "fuzz.csv", &table);
  if (!table.bytes.ends_with(xal::sheet::kTableEnd))
    xal::fuzz::fail("a table without its end", xal::fuzz::hexDump(input));
  uint64_t last = 0;
  for (const XalCellSpan& span : table.cells.spans) {
    if (span.offset < last || span.offset > table.bytes.size()) {
      xal::fuzz::fail("the cell map does not rise within the table", xal::fuzz::hexDump(input));
    }
    last = span.offset;
  }
  if (table.errors > 0) return;
  XalSheet back;
  std::string error;
  if (!xal::sheet::tableToSheet(table.bytes, kind, &back, &error)) {
    // Export reads a table as its compiler does: one its compiler stops in
    // (a death number that is none, say) has no entries past that point.
    if (error.find("its compiler stops reading") != std::string::npos) return;
    xal::fuzz::fail("a converted table does not read back: " + error, xal::fuzz::hexDump(input));
  }
  XalSheetTable again;
  xal::sheet::toTable(back, kind, "fuzz.csv", &again);
  if (again.bytes != table.bytes) {
    xal::fuzz::fail(std::string("a ") + std::string(xal::table_kind::word(kind)) + " table reads back as other bytes",
                    xal::fuzz::describeDifference(table.bytes, again.bytes) + "\ninput:\n" + xal::fuzz::hexDump(input));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const char delimiter : {',', ';', '\t'}) {
    XalSheet sheet;
    std::string error;
    if (xal::csv_reader::read(input, delimiter, &sheet, &error) != XAL_SHEET_OK) continue;
    for (const XalTableKind kind : xal::registry::kinds()) checkTable(sheet, kind, input);
  }
  return 0;
}
