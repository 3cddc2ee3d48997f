// A compiler whose first allocation fails, as a real process: the console,
// which asks for it, prints every message, echo line and the verdict without
// its buffer, on the descriptor it was given, and the record file gets
// exactly its records.
#include <gtest/gtest.h>

#include <string>

#include "tests/hardening/hardening_support.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/sanitizers.h"

namespace xalhard {
namespace {

const std::string kFailedOnPurpose = "allocation failed on purpose\n";

class ConsoleWithoutMemory : public testing::TestWithParam<Table> {};

TEST_P(ConsoleWithoutMemory, FirstAllocationFailsAndEverythingIsPrinted) {
  if (kSanitized) GTEST_SKIP() << "a sanitizer's runtime must be the first library loaded";
  if (XAL_STATIC_TOOLS) GTEST_SKIP() << "a statically linked compiler takes no preloaded library";
  const Table table = GetParam();
  const Fixture fixture = smallFixture(table);
  const Outcome expected = succeeded(fixture.records, fixture.parserTail);
  TempDir dir;
  writeFile(dir.file("table.txt"), fixture.source);
  ChildOptions options;
  options.environment = {std::string("LD_PRELOAD=") + XAL_FIRST_ALLOCATIONS_FAIL, "XAL_FAIL_FIRST_ALLOCATIONS=1"};
  const RunResult r = runCompiler(table, {"table.txt", "table.dat"}, dir.path(), options);
  EXPECT_EQ(0, r.exitStatus);
  ASSERT_EQ(kFailedOnPurpose, r.err) << "exactly one allocation fails, and the compiler prints nothing there";
  EXPECT_TRUE(sameBytes(expected.console, maskAddresses(r.out)));
  EXPECT_TRUE(sameBytes(expected.records, readFile(dir.file("table.dat"))));
}

INSTANTIATE_TEST_SUITE_P(Tables, ConsoleWithoutMemory, testing::ValuesIn(kAllTables),
                         [](const testing::TestParamInfo<Table>& each) { return tableName(each.param); });

}  // namespace
}  // namespace xalhard
