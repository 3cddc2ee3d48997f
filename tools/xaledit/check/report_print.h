// Prints a table's diagnostics: the GNU form with the source line and a
// caret under the column, or one JSON object a line. Lines and columns are
// worked out here, from the raw offsets, only for what is printed.
#pragma once

#include <cstdio>
#include <string>

#include "tools/xaledit/check/check_tables.h"
#include "tools/xaledit/check/source_lines.h"
#include "tools/xaledit/findings/diagnostic.h"

namespace xal::check {

// `diagnostics` in the order they are to be printed, in the form `options` ask for.
// `source` holds the table's bytes, where lines and columns are found.
void printDiagnostics(FILE* out, const std::string& path, const XalSourceBytes& source,
                      const XalDiagnostics& diagnostics, const XalCheckOptions& options);

// The closing line of a table with diagnostics past the most that are
// printed: "N more warnings and notes are not shown", in either form (in
// JSON at line 0, column 0, named "not-shown").
void printUnshown(FILE* out, const std::string& path, unsigned count, bool json);

// The bytes as a JSON string, quotes included; bytes that are not UTF-8 are
// escaped one by one as \u00XX.
std::string jsonString(std::string_view bytes);

}  // namespace xal::check
