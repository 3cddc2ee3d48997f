// The checker agrees with the compilers: it reports an error exactly when the
// compiler fails, the error quotes the compiler's own message, and its own
// walk stops where the compiler stops. Shown over every golden source and
// over thousands of generated hostile-but-plausible tables per kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "tests/support/compile_in_process.h"
#include "tests/support/process.h"
#include "tests/xaledit/check_support.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/common/table_kind.h"

namespace {

std::string compileAs(XalTableKind kind, const std::string& source, const std::string& record) {
  return xaltest::compileInProcess(xaltest::tableNamed(xal::table_kind::word(kind)), source, record);
}

// The compiler's failure line: the one before its verdict "\nFailed\n".
std::string failureLine(const std::string& console) {
  const size_t verdict = console.rfind("\nFailed\n");
  if (verdict == std::string::npos) return {};
  std::string before = console.substr(0, verdict);
  if (!before.empty() && before.back() == '\n') before.pop_back();
  const size_t lineFeed = before.rfind('\n');
  return lineFeed == std::string::npos ? before : before.substr(lineFeed + 1);
}

// Checks one source both ways; returns a description of any disagreement.
std::string disagreement(XalTableKind kind, const std::string& source, const std::string& record,
                         bool* compilerFailed = nullptr) {
  const std::string console = compileAs(kind, source, record);
  const bool failed = console.find("\nFailed\n") != std::string::npos;
  if (compilerFailed != nullptr) *compilerFailed = failed;
  const xalcheck::CheckRun run = xalcheck::checkOne(source, kind);
  const XalCheckReport& report = run.reports.at(0);
  if (!report.readerAgreed) return "the walk stopped elsewhere than the compiler";
  if ((report.errors > 0) != failed) return failed ? "the compiler fails, the check has no error" : "the check errs";
  if (!failed) return {};
  const std::string message = failureLine(console);
  for (const xalcheck::Printed& printed : run.printed) {
    if (printed.level == "error" && printed.message.find(message) != std::string::npos) return {};
  }
  return "no error quotes '" + message + "'";
}

TEST(CheckParity, EveryGoldenSource) {
  xaltest::TempDir dir;
  size_t sources = 0;
  for (const XalTableKind kind : xal::registry::kinds()) {
    const std::filesystem::path folder =
        std::filesystem::path(XAL_GOLDEN_DIR) / std::string(xal::table_kind::word(kind));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".src") continue;
      const std::string source = dir.file("source.txt");
      xaltest::writeFile(source, xaltest::readFile(entry.path().string()));
      const std::string problem = disagreement(kind, source, dir.file("out.dat"));
      EXPECT_EQ(problem, "") << entry.path();
      ++sources;
    }
  }
  EXPECT_GT(sources, 100u);
}

// Pieces of tables as designers really type them, with the slips they make.
const char* const kPieces[] = {
    "HELLO",
    "hello",
    "GOODBYE",
    "ALAQUA",
    "alaqua ",
    "PERPITEM",
    "LOOK",
    "go",
    "HELO",
    "INIT",
    "0",
    "1",
    "2",
    "007",
    "-1",
    "65536",
    "4294967297",
    "1,000",
    "1E+20",
    "0x10",
    "",
    " ",
    "\"quoted\"",
    "\"\"",
    "END OF FILE",
    "end of file",
    "END OF FILE ",
    "text",
    "A line of dialogue, with a comma.",
    "caf\xE9",
    "na\xC3\xAFve",
    "\xEF\xBB\xBF",
    "\r",
    "\x1A",
    std::string_view("\0", 1).data(),
    "id",
    "number",
    "2147680259",
    "67108865",
    "\xC2\xA0",
};

const char* const kDelimiters[] = {"\t", "\t", "\t", "\n", "\r\n", ",", ",", ", ", "\t\t", ""};

std::string generatedTable(std::mt19937* random, XalTableKind kind) {
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(*random); };
  std::string table;
  const size_t lines = pick(6);
  for (size_t line = 0; line < lines; ++line) {
    // Mostly the table's own shape, sometimes a slip in a field or a delimiter.
    const size_t fields = kind == XAL_TABLE_CHARACTER ? 4 : kind == XAL_TABLE_TALK ? 5 : kind == XAL_TABLE_CLUE ? 4 : 2;
    for (size_t field = 0; field < fields; ++field) {
      const bool last = field + 1 == fields;
      const bool list = (kind == XAL_TABLE_CHARACTER && last) || (kind == XAL_TABLE_CLUE && field == 2);
      table += kPieces[pick(std::size(kPieces))];
      if (list) table += pick(3) == 0 ? kDelimiters[pick(std::size(kDelimiters))] : ",";
      if (pick(12) == 0) {
        table += kDelimiters[pick(std::size(kDelimiters))];
      } else {
        table += last ? "\n" : "\t";
      }
      if (pick(40) == 0) table += std::string(pick(2) == 0 ? 85 : 30, 'x');
    }
  }
  if (pick(8) != 0) table += pick(10) == 0 ? "END OF FILE\n" : "END OF FILE\t";
  if (pick(5) == 0) table += kPieces[pick(std::size(kPieces))];
  return table;
}

// Each kind a test of its own, so that they run side by side.
class CheckParityOf : public testing::TestWithParam<XalTableKind> {};

TEST_P(CheckParityOf, ThousandsOfGeneratedTables) {
  const XalTableKind kind = GetParam();
  xaltest::TempDir dir(xaltest::TempDir::kInMemory);
  const std::string source = dir.file("source.txt");
  const std::string record = dir.file("out.dat");
  std::mt19937 random(20261225u + kind);
  int failures = 0;
  constexpr int kTables = 2000;
  for (int i = 0; i < kTables; ++i) {
    const std::string table = generatedTable(&random, kind);
    xaltest::writeFile(source, table);
    bool failed = false;
    const std::string problem = disagreement(kind, source, record, &failed);
    ASSERT_EQ(problem, "") << xal::table_kind::word(kind) << " table #" << i << ":\n" << testing::PrintToString(table);
    failures += failed ? 1 : 0;
  }
  // Both verdicts are common, so both directions of the agreement are shown.
  EXPECT_GT(failures, kTables / 10);
  EXPECT_LT(failures, kTables - kTables / 10);
}

INSTANTIATE_TEST_SUITE_P(EveryTable, CheckParityOf, testing::ValuesIn(xal::registry::kinds()),
                         [](const testing::TestParamInfo<XalTableKind>& each) {
                           return std::string(xal::table_kind::word(each.param));
                         });

}  // namespace
