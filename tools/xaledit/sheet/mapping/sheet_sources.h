// The one way from a workbook or export on the command line to the tables it
// holds: each sheet whose name gives a kind (or the one sheet, under --kind)
// converted to its source table in memory, with the cell map of its bytes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/xaledit/sheet/formats/workbook_file.h"
#include "tools/xaledit/sheet/mapping/sheet_table.h"

// What a workbook or export holds.
struct XalSheetSources {
  std::string file;  // as named on the command line
  std::vector<XalSheetTable> tables;
  std::vector<XalSheetMessage> messages;  // about the file as a whole (sheets left out)
  std::string error;                      // why the file could not be read, when it could not
  XalSheetResult result = XAL_SHEET_OK;
};

namespace xal::sheet {

// True when `path` names a workbook or an export (by its name).
bool isSheetFile(const std::string& path);

// The tables of the file at `path`; `kind` (when known) is the kind of a file
// of one sheet, or of a CSV or TSV export whose name gives none.
void readSources(const std::string& path, XalTableKind kind, XalSheetSources* sources);

// Prints the messages of `sources` in the GNU form ("talk.ods:talk!E17:
// error: ..."), and the error of a file that could not be read; the number of
// errors among them.
unsigned printMessages(const XalSheetSources& sources, const char* program, FILE* out);

}  // namespace xal::sheet
