// Fuzz target: xaledit fix on arbitrary bytes as a table. The first byte
// picks the table's kind and whether the fixes are also shown (under the
// caret, as fix-it lines and in JSON); the rest is the table. The fix must
// end, a table the compiler accepted must still be accepted, and a table
// with nothing to mend must keep its bytes.
#include <cstdio>
#include <vector>

#include "fuzz/harness.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/check/check_tables.h"
#include "tools/xaledit/common/compiler_run.h"
#include "tools/xaledit/fix/fix_table.h"

namespace {

bool compiles(XalTableKind kind, const std::string& bytes) {
  return !xal::compiler_run::run(kind, xal::fuzz::sourcePath(), bytes).failed;
}

// Every form of the fixes printed, so that an edit's ends are placed even in odd bytes.
void printEveryForm(XalTableKind kind, bool json) {
  XalCheckOptions options;
  options.fixits = true;
  options.showFixes = !json;
  options.json = json;
  FILE* out = std::fopen("/dev/null", "w");
  xal::check::checkTables({XalCheckTable{xal::fuzz::sourcePath(), kind}}, options, out);
  if (out != nullptr) std::fclose(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<XalTableKind> kinds = xal::registry::kinds();
  const XalTableKind kind = kinds[data[0] % kinds.size()];
  const std::string before(reinterpret_cast<const char*>(data) + 1, size - 1);
  xal::fuzz::writeSource(before);
  if ((data[0] & 0x08) != 0) printEveryForm(kind, (data[0] & 0x10) != 0);
  const bool compiledBefore = compiles(kind, before);
  XalFixRequest request;
  request.path = xal::fuzz::sourcePath();
  request.kind = kind;
  FILE* quiet = std::fopen("/dev/null", "w");
  const int status = xal::fix::fixTable(request, quiet, quiet);
  if (quiet != nullptr) std::fclose(quiet);
  std::string after;
  if (!xal::fuzz::readFile(xal::fuzz::sourcePath(), &after)) xal::fuzz::fail("the fixed table is gone");
  if (status < XAL_EXIT_OK || status > XAL_EXIT_USAGE) xal::fuzz::fail("an exit status out of range");
  if (compiledBefore && !compiles(kind, after)) {
    xal::fuzz::fail("a table that compiled fails after its fix", xal::fuzz::describeDifference(before, after));
  }
  if (status == XAL_EXIT_USAGE && after != before) xal::fuzz::fail("a table that could not be fixed was changed");
  return 0;
}
