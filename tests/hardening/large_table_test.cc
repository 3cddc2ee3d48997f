// Large tables: the helper threads of a large compile change no byte of the
// record file, and its peak memory stays far below the size of the source
// (pages that the readers and writers have passed are handed back, and
// records already written give their memory to the next).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/messages.h"
#include "tests/support/process.h"
#include "tests/support/sanitizers.h"

namespace {

struct LargeTable {
  xaltest::Table table;
  std::string entries;  // well-formed entries, repeated to make a large table
};

void PrintTo(const LargeTable& table, std::ostream* out) { *out << xaltest::compilerOf(table.table); }

const std::string kText(2000, 'w');

const LargeTable kLargeTables[] = {
    {xaltest::Table::kDeath, "7\t" + kText + "\n12\tshort, with a comma\n"},
    {xaltest::Table::kCharacter, "7\tname\t" + kText + "\n" + kText + "\t5,6,\nALAQUA\tAl\tone line\t0,9,\n"},
    {xaltest::Table::kTalk, "HELLO\t2\tALAQUA\t7\t" + kText + "\n3\t4\t5\tdetails\n"},
    {xaltest::Table::kClue, "1\t0,5,\t" + kText + "\nalaqua\t2\t0,0,\ttabs\tand, commas\n"},
    {xaltest::Table::kCommand, "LOOK\t" + kText + "\nQUIT\tq\n"},
};

constexpr size_t kLargeEnough = size_t{9} << 20;  // past the size that gets helper threads
constexpr size_t kSourceSize = size_t{48} << 20;  // for the peak memory, far past the benchmark's floor

size_t repeatsFor(const LargeTable& table, size_t size) { return size / table.entries.size() + 1; }

// The table's entries `times` times, then the sentinel, in `path`.
void writeTable(const std::string& path, const LargeTable& table, size_t times) {
  std::string source;
  source.reserve(times * table.entries.size() + 16);
  for (size_t i = 0; i < times; ++i) source += table.entries;
  source += "END OF FILE\t";
  xaltest::writeFile(path, source);
}

// A large table is read and written by helper threads, a small one by the
// compiler's own thread alone: the record file holds the same records either
// way, those of the small table once per repeat.
class LargeTables : public testing::TestWithParam<LargeTable> {};

TEST_P(LargeTables, RecordFileHoldsWhatSmallTablesGive) {
  const LargeTable& table = GetParam();
  {
    xaltest::TempDir dir;
    writeTable(dir.file("small.txt"), table, 1);
    writeTable(dir.file("large.txt"), table, repeatsFor(table, kLargeEnough));
    const xaltest::RunResult small = xaltest::runCompiler(table.table, {"small.txt", "small.bin"}, dir.path());
    const xaltest::RunResult large = xaltest::runCompiler(table.table, {"large.txt", "large.bin"}, dir.path());
    ASSERT_EQ(small.exitStatus, 0);
    ASSERT_EQ(large.exitStatus, 0);
    EXPECT_NE(small.out.find(xaltest::kDidntFail), std::string::npos);
    EXPECT_NE(large.out.find(xaltest::kDidntFail), std::string::npos);
    const std::string once = xaltest::readFile(dir.file("small.bin"));
    const std::string all = xaltest::readFile(dir.file("large.bin"));
    ASSERT_FALSE(once.empty());
    ASSERT_EQ(all.size(), once.size() * repeatsFor(table, kLargeEnough));
    for (size_t at = 0; at < all.size(); at += once.size()) {
      ASSERT_EQ(all.compare(at, once.size(), once), 0) << "repeat " << at / once.size();
    }
  }
}

TEST_P(LargeTables, PeakMemoryStaysUnderHalfTheSource) {
  if (xaltest::kSanitized) GTEST_SKIP() << "the sanitizers' own memory hides the compiler's";
#if !XAL_FAST
  GTEST_SKIP() << "without the speed part every record is kept until the walk after the verdict";
#endif
  const LargeTable& table = GetParam();
  {
    xaltest::TempDir dir;
    writeTable(dir.file("source.txt"), table, repeatsFor(table, kSourceSize));  // the test process stays small
    // A child's peak counts the test process's memory at the fork: a run
    // that only prints its usage shows that floor.
    const xaltest::RunResult usage = xaltest::runCompiler(table.table, {}, dir.path());
    const xaltest::RunResult result = xaltest::runCompiler(table.table, {"source.txt", "records.bin"}, dir.path());
    ASSERT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.out.find(xaltest::kDidntFail), std::string::npos);
    ASSERT_GT(usage.peakKilobytes, 0);
    // Signed: under load the compile's peak can fall a few kB below the floor
    // it inherited at the fork, and the difference is then negative.
    const long grown = result.peakKilobytes - usage.peakKilobytes;
    EXPECT_LT(grown, static_cast<long>(kSourceSize / 1024 / 2))
        << "peak " << result.peakKilobytes << " kB, floor " << usage.peakKilobytes << " kB";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTool, LargeTables, testing::ValuesIn(kLargeTables),
                         [](const testing::TestParamInfo<LargeTable>& param) {
                           return xaltest::compilerOf(param.param.table);
                         });

}  // namespace
