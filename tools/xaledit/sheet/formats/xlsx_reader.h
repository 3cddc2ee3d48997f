// Office Open XML workbooks (.xlsx): the sheets in the workbook's order, with
// shared and inline strings, number cells as stored, and formulas read as the
// values they computed when the file was saved.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/xaledit/sheet/container/zip_archive.h"
#include "tools/xaledit/sheet/sheet.h"

namespace xal::xlsx_reader {

// True when `bytes` is an OLE compound file: what Excel makes of a workbook
// saved with a password (and of an old .xls).
bool looksEncrypted(std::string_view bytes);

// Reads the sheets of an opened .xlsx archive into `workbook`.
XalSheetResult read(const XalZipArchive& archive, XalWorkbook* workbook, std::string* error);

// The number formats of a workbook's cell styles.
struct XalXlsxStyles {
  std::vector<uint32_t> formatOfStyle;                  // by a cell's s: its number format id
  std::vector<std::pair<uint32_t, std::string>> codes;  // the workbook's own formats: id, code
  bool date1904 = false;                                // dates counted from 1904
};

// One worksheet part, given the shared strings (the fuzz target's way in).
XalSheetResult readWorksheet(std::string_view xml, const std::vector<std::string>& sharedStrings, XalSheet* sheet,
                             std::string* error);

// The same with the workbook's styles (null: every number in the general
// format), each cell handed to `sink`, counted on from `*cellsSoFar` (the
// workbook's so far) under the limit.
XalSheetResult readWorksheetInto(std::string_view xml, const std::vector<std::string>& sharedStrings,
                                 const XalXlsxStyles* styles, const std::string& name, const XalSheetSink& sink,
                                 uint64_t* cellsSoFar, std::string* error);

// The sheets of an opened .xlsx archive, each cell handed to `sink` as it is read.
XalSheetResult readInto(const XalZipArchive& archive, const XalSheetSink& sink, std::string* error);

}  // namespace xal::xlsx_reader
