// A compile's peak memory stays far below the size of a large source: pages
// of the source that the readers and writers have passed are handed back, and
// records already written give their memory to the next.
#include <gtest/gtest.h>

#include <string>

#include "support/process.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define XAL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define XAL_SANITIZED 1
#endif
#endif

struct LargeTable {
  const char* tool;
  std::string line;  // one well-formed entry, repeated
};

const std::string kText(2000, 'w');

const LargeTable kLargeTables[] = {
    {"XalEditDeath", "7\t" + kText + "\n"},
    {"XalEditCharacter", "7\tname\t" + kText + "\n" + kText + "\t5,6,\n"},
    {"XalEditTalk", "HELLO\t2\tALAQUA\t7\t" + kText + "\n"},
    {"XalEditClue", "1\t0,5,\t" + kText + "\n"},
    {"XalEditCommand", "LOOK\t" + kText + "\n"},
};

constexpr size_t kSourceSize = size_t{48} << 20;

TEST(PeakMemory, StaysUnderHalfTheSizeOfALargeSource) {
#ifdef XAL_SANITIZED
  GTEST_SKIP() << "the sanitizers' own memory hides the compiler's";
#endif
  for (const LargeTable& table : kLargeTables) {
    SCOPED_TRACE(table.tool);
    xaltest::TempDir dir;
    {
      std::string source;
      source.reserve(kSourceSize + table.line.size() + 16);
      while (source.size() < kSourceSize) source += table.line;
      source += "END OF FILE\t";
      xaltest::writeFile(dir.file("source.txt"), source);
    }  // the test process stays small: its memory at the fork counts as the child's
    // A child's peak counts the test process's memory at the fork: a run
    // that only prints its usage shows that floor.
    const xaltest::RunResult usage = xaltest::run(xaltest::tool(table.tool), {}, dir.path());
    const xaltest::RunResult result =
        xaltest::run(xaltest::tool(table.tool), {"source.txt", "records.bin"}, dir.path());
    ASSERT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.out.find("Didn't fail"), std::string::npos);
    ASSERT_GT(usage.peakKilobytes, 0);
    EXPECT_LT(static_cast<size_t>(result.peakKilobytes - usage.peakKilobytes), kSourceSize / 1024 / 2)
        << "peak " << result.peakKilobytes << " kB, floor " << usage.peakKilobytes << " kB";
  }
}

}  // namespace
