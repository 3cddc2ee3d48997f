// The mends of the checker's findings: for a diagnostic whose mend is plain,
// the edits of the source's bytes that make the table say what its author
// meant. Each mend reads only the bytes of the one field or line it concerns.
#pragma once

#include <string_view>
#include <vector>

#include "tools/xaledit/findings/diagnostic.h"

namespace xal::mend {

// The edits that mend `diagnostic` in `source` (the whole file as it lies on
// disk), or none when no single mend is the plain reading.
std::vector<XalEdit> editsFor(const XalDiagnostic& diagnostic, std::string_view source);

// Fills in the fixes of every diagnostic of one table. A whole-file edit (a
// new encoding) is given to the first diagnostic it mends only.
void attach(XalDiagnostics* diagnostics, std::string_view source);

}  // namespace xal::mend
