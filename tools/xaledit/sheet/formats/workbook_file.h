// A workbook or export on disk read into sheets: the file's type from its
// name (and, for workbooks, its first bytes), its size capped before it is read.
#pragma once

#include <string>
#include <string_view>

#include "tools/xaledit/platform/file_view.h"
#include "tools/xaledit/sheet/sheet.h"

enum XalSheetFileType : unsigned char {
  XAL_SHEET_FILE_NONE,  // a tab-separated table, or anything else
  XAL_SHEET_FILE_CSV,
  XAL_SHEET_FILE_TSV,
  XAL_SHEET_FILE_ODS,
  XAL_SHEET_FILE_XLSX,
};

namespace xal::sheet {

// The type a file's name gives: ".csv", ".tsv", ".ods", ".xlsx", letter case aside.
XalSheetFileType fileType(std::string_view path);

// True when this build reads workbooks (.ods, .xlsx), not only CSV and TSV.
bool readsWorkbooks();

// Reads the sheets of `bytes`, a file of `type`.
XalSheetResult readBytes(std::string_view bytes, XalSheetFileType type, XalWorkbook* workbook, std::string* error);

// The same, each cell handed to `sink` as it is read. When `bytes` are the
// pages of `mapped`, those the reader has passed are handed back as it goes,
// so that a file read once is never resident whole.
XalSheetResult readBytesInto(std::string_view bytes, XalSheetFileType type, const XalSheetSink& sink,
                             std::string* error, const XalFileView* mapped = nullptr);

// The file at `path` mapped whole (at most kMaxFileBytes); xal::file_view::close ends it.
XalSheetResult mapWhole(const std::string& path, XalFileView* view, std::string* error);

// Reads the file at `path` (at most kMaxFileBytes).
XalSheetResult readFile(const std::string& path, XalWorkbook* workbook, std::string* error);

}  // namespace xal::sheet
