// .ods and .xlsx through the zip container and expat.
#include "tools/xaledit/sheet/formats/workbook_formats.h"

#include "tools/xaledit/sheet/container/zip_archive.h"
#include "tools/xaledit/sheet/formats/ods_reader.h"
#include "tools/xaledit/sheet/formats/xlsx_reader.h"

namespace xal::sheet {

// Opens the bytes of an .ods or .xlsx file as a zip archive and passes it to the reader for its
// type, after turning away files that are encrypted or no zip at all. readWorkbook collects the
// cells into a workbook, and readWorkbookInto, which it calls, does the work for any sink.
bool readsWorkbooks() { return true; }

XalSheetResult readWorkbook(std::string_view bytes, XalSheetFileType type, XalWorkbook* workbook, std::string* error) {
  XalSheetCollection collection{workbook, {}};
  return readWorkbookInto(bytes, type, collector(&collection), error);
}

XalSheetResult readWorkbookInto(std::string_view bytes, XalSheetFileType type, const XalSheetSink& sink,
                                std::string* error, const XalFileView* mapped) {
  // Comes before the zip test: a password-protected .xlsx is not a zip file, and would otherwise
  // be reported as no workbook.
  if (xal::xlsx_reader::looksEncrypted(bytes)) {
    *error = "it is encrypted (saved with a password), or an old .xls workbook: save it as " +
             std::string(type == XAL_SHEET_FILE_ODS ? ".ods" : ".xlsx") + " without a password";
    return XAL_SHEET_ENCRYPTED;
  }
  if (!xal::zip_archive::looksLikeZip(bytes)) {
    *error = "it is no workbook: a workbook is a zip file, and this one does not start as one";
    return XAL_SHEET_CORRUPT;
  }
  XalZipArchive archive;
  if (const XalSheetResult result = xal::zip_archive::open(bytes, &archive, error); result != XAL_SHEET_OK)
    return result;
  // The readers get only the archive, so the mapping travels in it; null when `bytes` are not a
  // mapped file.
  archive.mapped = mapped;
  return type == XAL_SHEET_FILE_ODS ? xal::ods_reader::readInto(archive, sink, error)
                                    : xal::xlsx_reader::readInto(archive, sink, error);
}

}  // namespace xal::sheet
