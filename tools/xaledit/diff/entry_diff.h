// What changed between two record files, entry by entry: entries are matched
// by their key (identifier and occurrence), never by their place.
#pragma once

#include <string>
#include <vector>

#include "tools/xaledit/diff/record_entries.h"

enum XalChangeKind : unsigned char {
  XAL_ENTRY_REMOVED,  // in the first file only
  XAL_ENTRY_ADDED,    // in the second file only
  XAL_ENTRY_CHANGED,  // in both, with other field values
  XAL_ENTRY_MOVED,    // in both, the same, but in another order among the others
};

struct XalEntryChange {
  XalChangeKind kind = XAL_ENTRY_CHANGED;
  const XalEntry* before = nullptr;  // null for an added entry
  const XalEntry* after = nullptr;   // null for a removed one
};

namespace xal::entry_diff {

// The changes from `before` to `after`: removed, changed and moved entries in
// the first file's order, then added ones in the second's. An entry that is
// both changed and moved is given once as changed and once as moved. The
// moved ones are the fewest that explain the new order.
std::vector<XalEntryChange> compare(const std::vector<XalEntry>& before, const std::vector<XalEntry>& after);

// The change on one line: "- ENTRY", "+ ENTRY", "~ KEY: field old -> new; ...",
// "~ KEY: moved from record N to record M".
std::string line(const XalEntryChange& change);

}  // namespace xal::entry_diff
