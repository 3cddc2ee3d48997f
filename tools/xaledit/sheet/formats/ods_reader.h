// OpenDocument spreadsheets (.ods): every sheet of content.xml, each cell
// with the value it shows, a number cell with its stored number.
#pragma once

#include <string>
#include <string_view>

#include "tools/xaledit/sheet/container/zip_archive.h"
#include "tools/xaledit/sheet/sheet.h"

namespace xal::ods_reader {

// Reads the sheets of an opened .ods archive into `workbook`.
XalSheetResult read(const XalZipArchive& archive, XalWorkbook* workbook, std::string* error);

// The sheets of a content.xml alone (the fuzz target's way in).
XalSheetResult readContent(std::string_view content, XalWorkbook* workbook, std::string* error);

// The same, each cell handed to `sink` as it is read.
XalSheetResult readInto(const XalZipArchive& archive, const XalSheetSink& sink, std::string* error);
XalSheetResult readContentInto(std::string_view content, const XalSheetSink& sink, std::string* error);

}  // namespace xal::ods_reader
