// Golden end-to-end cases: every tests/golden/<table>/<case>.src is compiled by
// the table's compiler in a fresh folder, and the exit status, the console and
// every file the run leaves behind are compared with <case>.expected.
//
// <case>.args, when present, holds the arguments one per line (default: the
// source's name, "source.txt"); the word NOSOURCE on its first line leaves the
// source file out. Set XAL_UPDATE_GOLDEN=1 to rewrite the expected files, and
// review the diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::string> kCompilerOfTable = {
    {"character", "XalEditCharacter"}, {"talk", "XalEditTalk"},       {"clue", "XalEditClue"},
    {"command", "XalEditCommand"},     {"death", "XalEditDeath"},
};

struct GoldenCase {
  std::string table;
  std::string name;
  fs::path stem;  // tests/golden/<table>/<case>, without an extension
};

std::vector<GoldenCase> findCases() {
  std::vector<GoldenCase> cases;
  for (const auto& [table, compiler] : kCompilerOfTable) {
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
      if (!seen) cases.push_back({table, name, stem});
    }
  }
  std::sort(cases.begin(), cases.end(),
            [](const GoldenCase& a, const GoldenCase& b) { return a.stem < b.stem; });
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

bool isUpperHex(const std::string& s) {
  if (s.size() < 8 || s.size() > 16) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// A line "NODE={IDENTIFIER,NEXT}" of the character writer's echo gives
// IDENTIFIER and NEXT; other lines give false.
bool splitLocationLine(const std::string& line, std::string* identifier, std::string* next) {
  const size_t open = line.find("={");
  const size_t comma = line.find(',', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || comma == std::string::npos || line.empty() || line.back() != '}') return false;
  *identifier = line.substr(open + 2, comma - open - 2);
  *next = line.substr(comma + 1, line.size() - comma - 2);
  return isUpperHex(line.substr(0, open)) && identifier->size() == 8 && isUpperHex(*identifier) && isUpperHex(*next);
}

// Node addresses in the character writer's echo change from run to run; they
// are masked, except the 00000000 that ends each location list.
std::string maskAddresses(const std::string& console) {
  std::istringstream lines(console);
  std::string line;
  std::string out;
  while (std::getline(lines, line)) {
    std::string identifier;
    std::string next;
    if (splitLocationLine(line, &identifier, &next)) {
      line = "ADDRESS={" + identifier + "," + (next == "00000000" ? next : "ADDRESS") + "}";
    }
    out += line;
    if (!lines.eof()) out += '\n';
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
  const auto result = xaltest::run(xaltest::tool(kCompilerOfTable.at(c.table)), args, dir.path());
  std::string report = "exit status: " + std::to_string(result.exitStatus) + "\n";
  if (result.signal != 0) report += "signal: " + std::to_string(result.signal) + "\n";
  report += "--- console ---\n" + escapeConsole(maskAddresses(result.out));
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
