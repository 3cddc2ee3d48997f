// A build without zlib writes CSV only.
#include "tools/xaledit/sheet/formats/workbook_writers.h"

namespace xal::sheet {

bool writes(XalSheetFileType type) { return type == XAL_SHEET_FILE_CSV; }

bool writeWorkbook(const std::vector<XalSheet>& sheets, XalSheetFileType type, std::string* out,
                   std::vector<XalWriteFault>*) {
  if (type != XAL_SHEET_FILE_CSV) return false;
  *out = sheets.empty() ? std::string() : writeCsv(sheets.front());
  return true;
}

}  // namespace xal::sheet
