// Golden end-to-end cases: every tests/golden/<table>/<case>.src is compiled by
// the table's compiler in a fresh folder, and the exit status, the console and
// every file the run leaves behind are compared with <case>.expected.
//
// <case>.args, when present, holds the arguments one per line (default: the
// source's name, "source.txt"); the word NOSOURCE on its first line leaves the
// source file out. Set XAL_UPDATE_GOLDEN=1 to rewrite the expected files, and
// review the diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/address_mask.h"
#include "tests/support/process.h"
#include "tests/support/tables.h"

namespace {

namespace fs = std::filesystem;

struct GoldenCase {
  std::string table;
  std::string program;
  std::string name;
  fs::path stem;  // tests/golden/<table>/<case>, without an extension
};

// CTest and failure reports show a case as "death/number_values".
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.table << "/" << c.name; }

std::vector<GoldenCase> findCases() {
  std::vector<GoldenCase> cases;
  for (const xaltest::TableInfo& info : xaltest::kTables) {
    const std::string table = info.name;
    const fs::path folder = fs::path(XAL_GOLDEN_DIR) / table;
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const fs::path p = entry.path();
      if (p.extension() != ".src" && p.extension() != ".args") continue;
      fs::path stem = p;
      stem.replace_extension();
      const std::string name = stem.filename().string();
      bool seen = false;
      for (const auto& c : cases) seen = seen || (c.table == table && c.name == name);
      if (!seen) cases.push_back({table, info.program, name, stem});
    }
  }
  std::sort(cases.begin(), cases.end(), [](const GoldenCase& a, const GoldenCase& b) { return a.stem < b.stem; });
  return cases;
}

// Console text made reviewable: a line feed shows as \n and ends the line;
// tabs, backslashes and bytes outside printable ASCII are escaped.
std::string escapeConsole(const std::string& bytes) {
  std::string out;
  char hex[8];
  for (unsigned char c : bytes) {
    if (c == '\n') {
      out += "\\n\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c > 0x7E) {
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string hexDump(const std::string& bytes) {
  std::string out;
  char hex[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(bytes[i]));
    out += hex;
    out += (i % 16 == 15 || i + 1 == bytes.size()) ? '\n' : ' ';
  }
  return out;
}

std::vector<std::string> readArgs(const GoldenCase& c, bool* withSource) {
  bool exists = false;
  const std::string text = xaltest::readFile(c.stem.string() + ".args", &exists);
  *withSource = true;
  if (!exists) return {"source.txt"};
  std::vector<std::string> args;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) args.push_back(line);
  if (!args.empty() && args[0] == "NOSOURCE") {
    *withSource = false;
    args.erase(args.begin());
  }
  return args;
}

std::string describeRun(const GoldenCase& c) {
  xaltest::TempDir dir;
  bool withSource = true;
  const std::vector<std::string> args = readArgs(c, &withSource);
  if (withSource) xaltest::writeFile(dir.file("source.txt"), xaltest::readFile(c.stem.string() + ".src"));
  const auto result = xaltest::run(xaltest::tool(c.program), args, dir.path());
  std::string report = "exit status: " + std::to_string(result.exitStatus) + "\n";
  if (result.signal != 0) report += "signal: " + std::to_string(result.signal) + "\n";
  report += "--- console ---\n" + escapeConsole(xaltest::maskAddresses(result.out, {"ADDRESS", true}));
  if (!result.err.empty()) report += "--- standard error ---\n" + escapeConsole(result.err);
  for (const auto& name : xaltest::listFiles(dir.path())) {
    if (name == "source.txt" && withSource) continue;
    const std::string bytes = xaltest::readFile(dir.file(name));
    report += "--- file " + name + " (" + std::to_string(bytes.size()) + " bytes) ---\n" + hexDump(bytes);
  }
  return report;
}

class Golden : public testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, MatchesExpected) {
  const GoldenCase& c = GetParam();
  bool withSource = true;
  readArgs(c, &withSource);
  EXPECT_FALSE(!withSource && fs::exists(c.stem.string() + ".src"))
      << c.stem.string() << ".src is never read: its .args starts with NOSOURCE";
  const std::string actual = describeRun(c);
  const std::string expectedPath = c.stem.string() + ".expected";
  const char* update = std::getenv("XAL_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    xaltest::writeFile(expectedPath, actual);
    GTEST_SKIP() << "rewrote " << expectedPath;
  }
  bool exists = false;
  const std::string expected = xaltest::readFile(expectedPath, &exists);
  ASSERT_TRUE(exists) << "no " << expectedPath << "; run with XAL_UPDATE_GOLDEN=1 and review it";
  EXPECT_EQ(expected, actual) << "case " << c.stem.string();
}

INSTANTIATE_TEST_SUITE_P(Tables, Golden, testing::ValuesIn(findCases()),
                         [](const testing::TestParamInfo<GoldenCase>& caseInfo) {
                           std::string name = caseInfo.param.table + "_" + caseInfo.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace
