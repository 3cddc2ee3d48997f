// Sheets written as a workbook or an export: .ods and .xlsx where this build
// has zlib (workbook_writers.cc), CSV everywhere (csv_writer.cc).
#pragma once

#include <string>
#include <vector>

#include "tools/xaledit/sheet/formats/workbook_file.h"
#include "tools/xaledit/sheet/sheet.h"

// A cell that the chosen format cannot hold.
struct XalWriteFault {
  size_t sheet = 0;
  uint32_t row = 0;
  uint32_t column = 0;
  std::string why;
};

namespace xal::sheet {

// True when this build writes workbooks of `type`.
bool writes(XalSheetFileType type);

// `sheets` as a file of `type` in `out`; false with the cells it cannot hold.
bool writeWorkbook(const std::vector<XalSheet>& sheets, XalSheetFileType type, std::string* out,
                   std::vector<XalWriteFault>* faults);

// One sheet as CSV: UTF-8, comma-separated, CR LF line ends, a field quoted
// when it holds a comma, a quote or a line break.
std::string writeCsv(const XalSheet& sheet);

// True when `text` is an integer that a spreadsheet keeps exactly and shows
// the same way (no sign but '-', no leading zero, at most 15 digits): such a
// cell is written as a number.
bool isPlainInteger(const std::string& text);

}  // namespace xal::sheet
