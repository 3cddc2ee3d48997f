// Making the edits of a table's fixes: each diagnostic's edits all together
// or not at all, and none that touches bytes another fix already changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/xaledit/findings/diagnostic.h"

// The table with one round of fixes made.
struct XalMendedTable {
  std::string bytes;
  std::vector<const XalDiagnostic*> mended;  // the diagnostics whose fixes were made, in the file's order
  std::vector<const XalEdit*> made;          // the edits made, by offset
  unsigned edits = 0;
};

namespace xal::edit_apply {

// Applies the fixes of `diagnostics` to `source`. A fix that overlaps one
// taken before it waits for the next round, when the checker has looked again.
XalMendedTable applyFixes(std::string_view source, const XalDiagnostics& diagnostics);

// The same for some of a table's diagnostics.
XalMendedTable applyFixes(std::string_view source, const std::vector<const XalDiagnostic*>& diagnostics);

// Where the byte at `offset` of the source stands after the edits: a byte an
// edit replaced stands where the edit's replacement starts.
uint64_t offsetAfter(const XalMendedTable& table, uint64_t offset);

}  // namespace xal::edit_apply
