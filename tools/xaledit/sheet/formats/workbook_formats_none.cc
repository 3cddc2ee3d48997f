// A build without expat reads CSV and TSV exports only.
#include "tools/xaledit/sheet/formats/workbook_formats.h"

namespace xal::sheet {

// Answers for both workbook entry points with the same refusal and the advice to save as CSV, so
// callers need no special case for a build that cannot read workbooks.
bool readsWorkbooks() { return false; }

XalSheetResult readWorkbook(std::string_view, XalSheetFileType, XalWorkbook*, std::string* error) {
  *error = "this build of xaledit reads CSV and TSV exports only: save the workbook as CSV, one file per table";
  return XAL_SHEET_UNSUPPORTED;
}

XalSheetResult readWorkbookInto(std::string_view bytes, XalSheetFileType type, const XalSheetSink&, std::string* error,
                                const XalFileView*) {
  // The null workbook does no harm, as readWorkbook above ignores it and only sets the message.
  return readWorkbook(bytes, type, nullptr, error);
}

}  // namespace xal::sheet
