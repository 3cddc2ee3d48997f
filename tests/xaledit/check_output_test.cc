// What check prints for every trap of its tests, in both forms: the fixes the
// diagnostics carry change nothing of it unless --fixits asks for them (or a
// terminal shows them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tools/xaledit/check/check_tables.h"
#include "tools/xaledit/common/table_kind.h"
#include "tools/xaledit/findings/report_print.h"

namespace {

const std::string kFolder = std::string(XAL_XALEDIT_FIXTURES) + "/check";

// The traps' tables as "KIND/NAME.txt".
std::vector<std::string> trapTables() {
  std::vector<std::string> tables;
  for (const char* kind : {"character", "clue", "command", "death", "talk"}) {
    for (const std::string& name : xaltest::listFiles(kFolder + "/" + kind))
      tables.push_back(std::string(kind) + "/" + name);
  }
  return tables;
}

XalTableKind kindOf(const std::string& table) { return xal::table_kind::fromWord(table.substr(0, table.find('/'))); }

std::string printed(const std::string& table, const XalDiagnostics& diagnostics, const XalCheckOptions& options) {
  const std::string bytes = xaltest::readFile(kFolder + "/" + table);
  XalSourceBytes source;
  source.bytes = bytes.data();
  source.size = bytes.size();
  source.readable = true;
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  xal::report_print::printDiagnostics(out, table, source, diagnostics, xal::check::printOptions(options));
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

// Printed with their fixes and with the fixes taken away, the diagnostics read the same.
TEST(CheckOutput, TheGnuAndJsonFormsAreThoseOfDiagnosticsWithoutFixes) {
  size_t withFixes = 0;
  for (const std::string& table : trapTables()) {
    const std::vector<XalTableFindings> found =
        xal::check::findInTables({XalCheckTable{kFolder + "/" + table, kindOf(table)}}, {});
    ASSERT_EQ(found.size(), 1u);
    XalDiagnostics bare = found[0].diagnostics;
    for (XalDiagnostic& d : bare) {
      withFixes += d.fixes.empty() ? 0 : 1;
      d.fixes.clear();
    }
    for (const bool json : {false, true}) {
      XalCheckOptions options;
      options.json = json;
      EXPECT_EQ(printed(table, found[0].diagnostics, options), printed(table, bare, options)) << table;
    }
  }
  EXPECT_GT(withFixes, 20u);  // the traps' tables do carry fixes
}

// With --fixits the same lines come, and a fix-it line after each diagnostic that has a fix.
TEST(CheckOutput, FixitsOnlyAddTheirLines) {
  size_t fixits = 0;
  for (const std::string& table : trapTables()) {
    const std::vector<std::string> plainArgs = {"check", "--kind", table.substr(0, table.find('/')), table};
    std::vector<std::string> fixitArgs = plainArgs;
    fixitArgs.insert(fixitArgs.begin() + 1, "--fixits");
    const xaltest::RunResult plain = xaltest::run(xaltest::tool("xaledit"), plainArgs, kFolder);
    const xaltest::RunResult withFixits = xaltest::run(xaltest::tool("xaledit"), fixitArgs, kFolder);
    EXPECT_EQ(withFixits.exitStatus, plain.exitStatus) << table;
    std::string kept;
    size_t start = 0;
    while (start < withFixits.err.size()) {
      const size_t end = withFixits.err.find('\n', start) + 1;
      const std::string line = withFixits.err.substr(start, end - start);
      if (line.rfind("fix-it:\"" + table + "\":{", 0) == 0) {
        ++fixits;
      } else {
        kept += line;
      }
      start = end;
    }
    EXPECT_EQ(kept, plain.err) << table;
    EXPECT_EQ(plain.err.find("fix-it:"), std::string::npos) << table;
  }
  EXPECT_GT(fixits, 20u);
}

}  // namespace
