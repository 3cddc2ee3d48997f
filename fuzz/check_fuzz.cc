// Fuzz target: xaledit check on arbitrary bytes as a table. The first byte
// picks the table's kind and the output form; the rest is the table. The
// check must end, and its own walk must stop exactly where the compiler does.
#include <cstdio>
#include <vector>

#include "fuzz/harness.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/check/check_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<XalTableKind> kinds = xal::registry::kinds();
  const XalTableKind kind = kinds[data[0] % kinds.size()];
  XalCheckOptions options;
  options.json = (data[0] & 0x08) != 0;
  options.color = (data[0] & 0x10) != 0;
  xal::fuzz::writeSource(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  FILE* out = std::fopen("/dev/null", "w");
  const std::vector<XalCheckReport> reports =
      xal::check::checkTables({XalCheckTable{xal::fuzz::sourcePath(), kind}}, options, out);
  if (out != nullptr) std::fclose(out);
  if (reports.size() != 1) xal::fuzz::fail("one report per table");
  if (!reports[0].readerAgreed) {
    xal::fuzz::fail("the check's walk and the compiler stop at different places",
                    xal::fuzz::hexDump(std::string_view(reinterpret_cast<const char*>(data), size)));
  }
  if (reports[0].unreadable) xal::fuzz::fail("a written source is unreadable");
  return 0;
}
