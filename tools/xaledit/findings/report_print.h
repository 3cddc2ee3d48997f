// Prints a table's diagnostics: the GNU form with the source line and a
// caret under the column, or one JSON object a line. Lines and columns are
// worked out here, from the raw offsets, only for what is printed.
#pragma once

#include <cstdio>
#include <string>

#include "tools/xaledit/common/source_lines.h"
#include "tools/xaledit/findings/diagnostic.h"
#include "tools/xaledit/findings/spot_name.h"

// The form diagnostics are printed in.
struct XalPrintOptions {
  bool json = false;       // one JSON object a line instead of the GNU form
  bool color = false;      // colour the GNU form (a terminal without NO_COLOR)
  bool fixits = false;     // each fix printed: a fix-it:"FILE":{L:C-L:C}:"TEXT" line per edit, or a JSON fixes array
  bool showFixes = false;  // each fix shown under the caret line (a terminal)
};

namespace xal::report_print {

// `diagnostics` in the order they are to be printed, in the form `options` ask for.
// `source` holds the table's bytes, where lines and columns are found.
void printDiagnostics(FILE* out, const std::string& path, const XalSourceBytes& source,
                      const XalDiagnostics& diagnostics, const XalPrintOptions& options);

// The diagnostics of a table made from another file, each at the spot `spots`
// names ("game.ods:talk!E17:" in place of LINE:COL, or one JSON object a line
// with "cell"), without source lines or fixes.
void printAtSpots(FILE* out, const XalSpotNamer& spots, const XalDiagnostics& diagnostics, bool json);

// The closing line of a table with diagnostics past the most that are
// printed: "N more warnings and notes are not shown", in either form (in
// JSON at line 0, column 0, named "not-shown").
void printUnshown(FILE* out, const std::string& path, unsigned count, bool json);

// The bytes as a JSON string, quotes included; bytes that are not UTF-8 are
// escaped one by one as \u00XX.
std::string jsonString(std::string_view bytes);

}  // namespace xal::report_print
