// Fixing one table: the fixes the checker offers are made in rounds, each
// round checked again, and the table is replaced only by a result that is no
// worse than what it was.
#pragma once

#include <cstdio>
#include <string>

#include "tools/xaledit/check/check_tables.h"
#include "tools/xaledit/common/exit_status.h"
#include "tools/xaledit/common/table_kind.h"

enum XalFixMode : unsigned char {
  XAL_FIX_WRITE,    // the table is replaced by its fixed bytes
  XAL_FIX_DIFF,     // a unified diff is printed, nothing changes
  XAL_FIX_DRY_RUN,  // the edits are listed, nothing changes
};

struct XalFixRequest {
  std::string path;
  XalTableKind kind = XAL_TABLE_UNKNOWN;
  XalFixMode mode = XAL_FIX_WRITE;
  bool force = false;     // a read-only table is fixed too
  XalCheckOptions check;  // the warnings turned off, and the form of the diagnostics left over
};

namespace xal::fix {

// A table may take this many rounds: one mend can make the next visible.
inline constexpr unsigned kMostRounds = 16;

// When a round's fixes together would make a table worse, at most this many
// checks of parts of them look for those that can be kept.
inline constexpr unsigned kMostChecks = 32;

// Fixes one table: what was done goes to `out`, the diagnostics left and
// every failure to `err`. Returns XAL_EXIT_OK when nothing is left to fix,
// XAL_EXIT_FAILED when diagnostics without a fix remain or a fix could not be
// kept, XAL_EXIT_USAGE when the file cannot be read or written or is no source table.
XalExitStatus fixTable(const XalFixRequest& request, FILE* out, FILE* err);

}  // namespace xal::fix
