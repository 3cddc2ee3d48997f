// xaledit decode end to end: the kind from the file's name or --kind, the
// error line and the exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/records.h"
#include "tests/support/sanitizers.h"
#include "tests/support/xaledit.h"

namespace {

using xaltest::kOneTalkRecords;
using xaltest::xaledit;

TEST(DecodeCommand, TheKindComesFromTheFileNameOrKind) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("xalTalk.dat"), kOneTalkRecords);
  xaltest::writeFile(dir.file("lines.bin"), kOneTalkRecords);
  for (const auto& args : {std::vector<std::string>{"decode", "xalTalk.dat"},
                           std::vector<std::string>{"decode", "--kind", "talk", "lines.bin"},
                           std::vector<std::string>{"decode", "--format", "source", "XALTALK.DAT"}}) {
    if (args.back() == "XALTALK.DAT") xaltest::writeFile(dir.file("XALTALK.DAT"), kOneTalkRecords);
    const xaltest::RunResult decoded = xaledit(args, dir.path());
    EXPECT_EQ(decoded.exitStatus, 0) << decoded.err;
    EXPECT_EQ(decoded.out, xaltest::kOneTalkSource + "\n");
    EXPECT_EQ(decoded.err, "");
  }
}

TEST(DecodeCommand, AFileNoSourceGivesExitsWithOneAndNamesTheRecord) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("xalTalk.dat"), kOneTalkRecords + std::string("\x01\x00", 2));
  const xaltest::RunResult decoded = xaledit({"decode", "xalTalk.dat"}, dir.path());
  EXPECT_EQ(decoded.exitStatus, 1);
  EXPECT_EQ(decoded.out, "HELLO\t2\tALAQUA\t67108871\tabc\n");
  EXPECT_EQ(decoded.err,
            "xaledit decode: xalTalk.dat: error: record 2 (at byte offset 16): the file ends inside the identifier "
            "(2 of its 4 bytes) at byte offset 16; no talk source table gives this file\n");
}

// The pages decoded are handed back: a large file never stays resident.
TEST(DecodeCommand, PeakMemoryStaysUnderHalfALargeFile) {
  if (xaltest::kSanitized) GTEST_SKIP() << "the sanitizers' own memory hides the decoder's";
  // 48 MiB of talk records with long details: the decoded source is about as large.
  const std::string record = kOneTalkRecords.substr(0, 12) + std::string(1011, 'd') + std::string(1, '\0');
  constexpr size_t kRecords = 48 * 1024;
  xaltest::TempDir dir;
  {
    std::FILE* file = std::fopen(dir.file("xalTalk.dat").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    for (size_t i = 0; i < kRecords; ++i) std::fwrite(record.data(), 1, record.size(), file);
    ASSERT_EQ(std::fclose(file), 0);
  }
  // A child's peak counts the test process's memory at the fork: a run that
  // fails at once on a missing file shows that floor.
  const xaltest::RunResult floor = xaledit({"decode", "xalDeath.dat"}, dir.path());
  const xaltest::RunResult decoded = xaledit({"decode", "xalTalk.dat"}, dir.path());
  ASSERT_EQ(decoded.exitStatus, 0) << decoded.err;
  EXPECT_GT(decoded.out.size(), kRecords * record.size());
  ASSERT_GT(floor.peakKilobytes, 0);
  EXPECT_LT(decoded.peakKilobytes - floor.peakKilobytes, static_cast<long>(kRecords * record.size() / 1024 / 2))
      << "peak " << decoded.peakKilobytes << " kB, floor " << floor.peakKilobytes << " kB";
}

TEST(DecodeCommand, UsageErrorsExitWithTwo) {
  xaltest::expectUsageErrors(
      {
          {"a name that tells no kind", {"decode", "lines.bin"}, "its name does not tell the table's kind"},
          {"a file that does not exist", {"decode", "xalDeath.dat"}, "xalDeath.dat: error: cannot read it"},
          {"a folder", {"decode", "--kind", "death", "."}, "it is a folder"},
          {"an unknown format", {"decode", "--format", "xml", "xalTalk.dat"}, "--format"},
          {"no file", {"decode"}, "FILE"},
      },
      [](const xaltest::TempDir& dir) {
        xaltest::writeFile(dir.file("xalTalk.dat"), kOneTalkRecords);
        xaltest::writeFile(dir.file("lines.bin"), kOneTalkRecords);
      });
}

}  // namespace
