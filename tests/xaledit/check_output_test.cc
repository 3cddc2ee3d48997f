// What check prints, byte for byte, for every trap of its tests, in both
// forms: fixes change nothing of it unless --fixits asks for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

const std::string kFolder = std::string(XAL_XALEDIT_FIXTURES) + "/check";

// The traps' tables as "KIND/NAME.txt", sorted as the shell sorts them.
std::vector<std::string> trapTables() {
  std::vector<std::string> tables;
  for (const char* kind : {"character", "clue", "command", "death", "talk"}) {
    for (const std::string& name : xaltest::listFiles(kFolder + "/" + kind)) tables.push_back(std::string(kind) + "/" + name);
  }
  std::sort(tables.begin(), tables.end());
  return tables;
}

// What check prints for each table, run in the traps' folder, in the form of the expected files.
std::string checkAll(const std::vector<std::string>& form, bool withStatus) {
  std::string printed;
  for (const std::string& table : trapTables()) {
    std::vector<std::string> args = {"check"};
    args.insert(args.end(), form.begin(), form.end());
    args.insert(args.end(), {"--kind", table.substr(0, table.find('/')), table});
    const xaltest::RunResult run = xaltest::run(xaltest::tool("xaledit"), args, kFolder);
    printed += "== " + table + "\n" + run.out + run.err;
    if (withStatus) printed += "status " + std::to_string(run.exitStatus) + "\n";
  }
  return printed;
}

std::string expected(const std::string& name) {
  return xaltest::readFile(std::string(XAL_XALEDIT_FIXTURES) + "/check_output/" + name);
}

TEST(CheckOutput, TheGnuFormIsUnchanged) { EXPECT_EQ(checkAll({}, true), expected("gnu.expected")); }

TEST(CheckOutput, TheJsonFormIsUnchanged) {
  EXPECT_EQ(checkAll({"--diagnostics-format=json"}, false), expected("json.expected"));
}

// With --fixits the same lines come, and a fix-it line after a diagnostic that has a fix.
TEST(CheckOutput, FixitsOnlyAddTheirLines) {
  std::string withFixits = checkAll({"--fixits"}, true);
  std::string kept;
  size_t start = 0;
  while (start < withFixits.size()) {
    const size_t end = withFixits.find('\n', start) + 1;
    const std::string line = withFixits.substr(start, end - start);
    if (line.rfind("fix-it:\"", 0) != 0) kept += line;
    start = end;
  }
  EXPECT_EQ(kept, expected("gnu.expected"));
  EXPECT_NE(withFixits.find("fix-it:\"talk/byte_order_mark.txt\":{1:1-1:4}:\"\"\n"), std::string::npos);
}

}  // namespace
