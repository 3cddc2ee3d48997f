// The zipped workbook formats, .ods and .xlsx: built where expat is found
// (workbook_formats.cc), else a stand-in that says they cannot be read
// (workbook_formats_none.cc), as on Windows.
#pragma once

#include <string>
#include <string_view>

#include "tools/xaledit/sheet/formats/workbook_file.h"
#include "tools/xaledit/sheet/sheet.h"

namespace xal::sheet {

// Reads the sheets of an .ods or .xlsx file's bytes.
XalSheetResult readWorkbook(std::string_view bytes, XalSheetFileType type, XalWorkbook* workbook, std::string* error);

// The same, each cell handed to `sink` as it is read; the pages of
// `mapped` (the file `bytes` are, when given) handed back once inflated.
XalSheetResult readWorkbookInto(std::string_view bytes, XalSheetFileType type, const XalSheetSink& sink,
                                std::string* error, const XalFileView* mapped = nullptr);

}  // namespace xal::sheet
