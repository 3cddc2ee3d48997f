// Office Open XML workbooks (.xlsx): the sheets in the workbook's order, with
// shared and inline strings, number cells as stored, and formulas read as the
// values they computed when the file was saved.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/xaledit/sheet/container/zip_archive.h"
#include "tools/xaledit/sheet/sheet.h"

namespace xal::xlsx_reader {

// True when `bytes` is an OLE compound file: what Excel makes of a workbook
// saved with a password (and of an old .xls).
bool looksEncrypted(std::string_view bytes);

// Reads the sheets of an opened .xlsx archive into `workbook`.
XalSheetResult read(const XalZipArchive& archive, XalWorkbook* workbook, std::string* error);

// One worksheet part, given the shared strings (the fuzz target's way in).
XalSheetResult readWorksheet(std::string_view xml, const std::vector<std::string>& sharedStrings, XalSheet* sheet,
                             std::string* error);

// The same, its cells counted on from `*cellsSoFar` (the workbook's so far) under the limit.
XalSheetResult readWorksheetCounting(std::string_view xml, const std::vector<std::string>& sharedStrings,
                                     XalSheet* sheet, uint64_t* cellsSoFar, std::string* error);

}  // namespace xal::xlsx_reader
