// The edges of what the checker lets through quickly: more duplicates than
// are printed, and numbers of ten digits around the largest 32-bit value.
#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/xaledit/check_support.h"

namespace {

// The same command, GO, on every line: each line after the first is a duplicate.
std::string repeatedCommands(size_t lines) {
  std::string table;
  for (size_t n = 0; n < lines; ++n) table += "GO\tgo\n";
  return table + "END OF FILE\t\n";
}

TEST(CheckLimits, DuplicatesPastTheThousandthAreCountedNotPlaced) {
  xaltest::TempDir dir;
  const std::string path = dir.file("commands.txt");
  xaltest::writeFile(path, repeatedCommands(1300));
  const xalcheck::CheckRun run = xalcheck::checkOne(path, XAL_TABLE_COMMAND);
  EXPECT_EQ(run.reports[0].warnings, 1299u);
  ASSERT_EQ(run.printed.size(), 2000u);  // each duplicate with its note at the first
  EXPECT_EQ(run.printed[0].position, "2:1");
  EXPECT_EQ(run.printed[1].position, "1:1");
  EXPECT_EQ(run.printed[1998].position, "1001:1");
  EXPECT_NE(run.output.find(path + ": note: 299 more warnings and notes are not shown\n"), std::string::npos);
}

struct NumberCase {
  const char* number;
  const char* warning;  // empty: nothing to say
};

TEST(CheckLimits, TenDigitNumbersWrapOnlyPastTheLargest) {
  const NumberCase cases[] = {
      {"4294967295", ""},
      {"0067108873", ""},  // room 9, with leading zeros
      {"4294967296", "number-wraps"},
      {"9999999999", "number-wraps"},
      {"42949672950", "number-wraps"},
  };
  xaltest::TempDir dir;
  const std::string path = dir.file("characters.txt");
  for (const NumberCase& c : cases) {
    // A list item of a character line: a number is taken as it is, with no kind to leave.
    xaltest::writeFile(path, std::string("AMALIYA\tAmaliya\tA maid.\t") + c.number + ",\nEND OF FILE\t\n");
    const xalcheck::CheckRun run = xalcheck::checkOne(path, XAL_TABLE_CHARACTER);
    if (*c.warning == '\0') {
      EXPECT_EQ(run.output, "") << c.number;
    } else {
      ASSERT_EQ(run.printed.size(), 1u) << c.number << "\n" << run.output;
      EXPECT_EQ(run.printed[0].name, c.warning) << c.number;
    }
  }
}

}  // namespace
