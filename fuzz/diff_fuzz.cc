// Fuzz target: the input as two record files (the first byte says where the
// second starts), compared entry by entry as every kind. Nothing may crash; a
// file compared with itself shows no change; every entry of each file is
// accounted for once; and two files that decode whole show no change exactly
// when their bytes are the same.
#include <string>
#include <string_view>

#include "fuzz/harness.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/diff/entry_diff.h"
#include "tools/xaledit/diff/record_entries.h"

namespace {

void checkCounts(const std::vector<XalEntryChange>& changes, const XalEntryList& before, const XalEntryList& after,
                 std::string_view input) {
  size_t fromBefore = 0;
  size_t fromAfter = 0;
  size_t matched = 0;
  for (const XalEntryChange& change : changes) {
    if (change.kind == XAL_ENTRY_REMOVED) ++fromBefore;
    if (change.kind == XAL_ENTRY_ADDED) ++fromAfter;
    if (change.kind != XAL_ENTRY_REMOVED && change.kind != XAL_ENTRY_ADDED) {
      if (change.before == nullptr || change.after == nullptr || change.before->key != change.after->key) {
        xal::fuzz::fail("a changed entry is not matched by its key", xal::fuzz::hexDump(input));
      }
    }
    if (change.kind == XAL_ENTRY_MOVED) ++matched;
  }
  if (fromBefore > before.entries.size() || fromAfter > after.entries.size() ||
      before.entries.size() - fromBefore != after.entries.size() - fromAfter) {
    xal::fuzz::fail("the entries in both files do not add up", xal::fuzz::hexDump(input));
  }
  if (matched > before.entries.size() - fromBefore) {
    xal::fuzz::fail("more entries moved than the files share", xal::fuzz::hexDump(input));
  }
}

void checkKind(std::string_view first, std::string_view second, XalTableKind kind, std::string_view input) {
  const XalEntryList before = xal::record_entries::read(first, kind);
  const XalEntryList after = xal::record_entries::read(second, kind);
  if (!xal::entry_diff::compare(before.entries, before.entries).empty()) {
    xal::fuzz::fail("a file compared with itself shows changes", xal::fuzz::hexDump(input));
  }
  const std::vector<XalEntryChange> changes = xal::entry_diff::compare(before.entries, after.entries);
  for (const XalEntryChange& change : changes) (void)xal::entry_diff::line(change);
  checkCounts(changes, before, after, input);
  if (before.faulty || after.faulty) return;
  if (changes.empty() != (first == second)) {
    xal::fuzz::fail(changes.empty() ? "files of other bytes show no change" : "files of the same bytes show changes",
                    xal::fuzz::hexDump(input));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view files = input.substr(1);
  const size_t split = files.empty() ? 0 : static_cast<size_t>(data[0]) % (files.size() + 1);
  for (const XalTableKind kind : xal::registry::kinds())
    checkKind(files.substr(0, split), files.substr(split), kind, input);
  return 0;
}
