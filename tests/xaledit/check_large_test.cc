// A large table (past the size at which the fast compilers read ahead):
// positions, verdicts and duplicates come out as on a small table.
#include <gtest/gtest.h>

#include "core/source_stream.h"
#include "tests/support/process.h"
#include "tests/xaledit/check_support.h"

namespace {

// Deaths 1, 2, ... each with a description of 40 bytes, until the size is reached.
std::string largeDeathTable(size_t lines) {
  std::string table;
  table.reserve(lines * 48);
  for (size_t n = 1; n <= lines; ++n) table += std::to_string(n) + "\tA description of forty bytes, give or take\n";
  return table;
}

constexpr size_t kLines = 220000;
constexpr size_t kLarge = size_t{8} << 20;

TEST(CheckLarge, TrapsAndVerdictAtTheirLines) {
  xaltest::TempDir dir;
  const std::string path = dir.file("deaths.txt");
  std::string table = largeDeathTable(kLines);
  ASSERT_GE(table.size(), kLarge);
  table += "7\tThe seventh death again\tand a notes column\n";  // line kLines + 1
  xaltest::writeFile(path, table + "END OF FILE\t\n");
  const xalcheck::CheckRun clean = xalcheck::checkOne(path, XAL_TABLE_DEATH);
  ASSERT_EQ(clean.printed.size(), 3u) << clean.output.substr(0, 2000);
  const std::string last = std::to_string(kLines + 1);
  EXPECT_EQ(clean.printed[0].position, last + ":1");
  EXPECT_EQ(clean.printed[0].name, "duplicate-identifier");
  EXPECT_EQ(clean.printed[1].position, "7:1");  // the first definition, in the duplicate's note
  EXPECT_EQ(clean.printed[1].level, "note");
  EXPECT_EQ(clean.printed[2].position, last + ":26");
  EXPECT_EQ(clean.printed[2].name, "extra-fields");
  EXPECT_EQ(clean.reports[0].errors, 0u);

  // Without its closing line the table fails at its end, as the compiler does.
  xaltest::writeFile(path, table);
  const xalcheck::CheckRun failed = xalcheck::checkOne(path, XAL_TABLE_DEATH);
  EXPECT_EQ(failed.reports[0].errors, 1u);
  EXPECT_TRUE(failed.reports[0].readerAgreed);
  bool atTheEnd = false;
  for (const xalcheck::Printed& printed : failed.printed) {
    atTheEnd = atTheEnd || (printed.level == "error" && printed.position == std::to_string(kLines + 2) + ":1" &&
                            printed.message == "the file ended before END OF FILE followed by a tab");
  }
  EXPECT_TRUE(atTheEnd) << failed.output.substr(0, 2000);
}

}  // namespace
