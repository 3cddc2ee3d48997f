// Fuzz target: the input as an .ods and an .xlsx workbook, and, since a zip's
// checksums keep most mutations out, also as an .ods content.xml and an
// .xlsx worksheet on their own. Nothing may crash or run past the readers'
// limits, and whatever sheets come out convert as tables.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/harness.h"
#include "tools/xaledit/sheet/formats/ods_reader.h"
#include "tools/xaledit/sheet/formats/workbook_file.h"
#include "tools/xaledit/sheet/formats/xlsx_reader.h"
#include "tools/xaledit/sheet/mapping/sheet_table.h"
#include "tools/xaledit/sheet/mapping/table_columns.h"

namespace {

void convertAll(const XalWorkbook& workbook, std::string_view input) {
  for (const XalSheet& sheet : workbook.sheets) {
    if (sheet.cells.size() > xal::sheet::kMaxCells)
      xal::fuzz::fail("more cells than the limit", xal::fuzz::hexDump(input));
    XalTableKind kind = xal::table_columns::kindOfSheet(sheet.name);
    if (kind == XAL_TABLE_UNKNOWN) kind = XAL_TABLE_TALK;
    XalSheetTable table;
    xal::sheet::toTable(sheet, kind, "fuzz", &table);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string error;
  for (const XalSheetFileType type : {XAL_SHEET_FILE_ODS, XAL_SHEET_FILE_XLSX}) {
    XalWorkbook workbook;
    if (xal::sheet::readBytes(input, type, &workbook, &error) == XAL_SHEET_OK) convertAll(workbook, input);
  }
  XalWorkbook content;
  if (xal::ods_reader::readContent(input, &content, &error) == XAL_SHEET_OK) convertAll(content, input);
  XalWorkbook worksheet;
  worksheet.sheets.push_back(XalSheet{"clues", {}});
  const std::vector<std::string> shared = {"identifier", "PERPITEM", "a,b,"};
  if (xal::xlsx_reader::readWorksheet(input, shared, &worksheet.sheets[0], &error) == XAL_SHEET_OK)
    convertAll(worksheet, input);
  return 0;
}
