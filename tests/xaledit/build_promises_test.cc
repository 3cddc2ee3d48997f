// What xaledit build promises a game's build: an old record file is replaced
// by a new file only once that is complete, every table is checked together
// with the others before anything is written, and --werror holds back a
// table with a warning.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/records.h"
#include "tests/support/xaledit.h"

namespace {

using xaltest::kOneTalkRecords;
using xaltest::kOneTalkSource;
using xaltest::readFile;
using xaltest::TempDir;
using xaltest::writeFile;
using xaltest::xaledit;

// A talk record file that a previous build left: two records.
const std::string kOldTalkRecords = kOneTalkRecords + xaltest::talkRec(5, 0, 0, "old line").bytes;

// Talk lines with `count` lines of long details: a record file of over `count` KB.
std::string longTalkTable(int count) {
  std::string source;
  for (int n = 1; n <= count; ++n) source += std::to_string(n) + "\t1\t2\t" + std::string(1000, 'd') + "\n";
  return source + "END OF FILE\t";
}

ino_t inodeOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST(BuildPromises, TheOldRecordFileIsReplacedByANewFile) {
  TempDir dir;
  writeFile(dir.file("talk.txt"), kOneTalkSource);
  writeFile(dir.file("xalTalk.dat"), kOldTalkRecords);
  // A second name of the old file, as a backup or a game still reading it holds one.
  ASSERT_EQ(::link(dir.file("xalTalk.dat").c_str(), dir.file("kept.dat").c_str()), 0);
  const ino_t old = inodeOf(dir.file("xalTalk.dat"));
  const xaltest::RunResult built = xaledit({"build", "talk.txt"}, dir.path());
  EXPECT_EQ(built.exitStatus, 0) << built.err;
  EXPECT_EQ(readFile(dir.file("xalTalk.dat")), kOneTalkRecords);
  EXPECT_EQ(readFile(dir.file("kept.dat")), kOldTalkRecords) << "the old file was written over in place";
  EXPECT_NE(inodeOf(dir.file("xalTalk.dat")), old);
  EXPECT_EQ(xaltest::listFiles(dir.path()), (std::vector<std::string>{"kept.dat", "talk.txt", "xalTalk.dat"}));
}

// The new record file cannot be written in full: the old one stays as it was,
// and nothing of the attempt is left beside it.
TEST(BuildPromises, AWriteThatFailsLeavesTheOldRecordFileWhole) {
  TempDir dir;
  writeFile(dir.file("talk.txt"), longTalkTable(64));
  writeFile(dir.file("xalTalk.dat"), kOldTalkRecords);
  const xaltest::RunResult built = xaledit({"build", "talk.txt"}, dir.path(), xaltest::fileSizeLimitedTo(16 * 1024));
  EXPECT_EQ(built.exitStatus, 1) << built.err;
  EXPECT_EQ(built.out, "");
  EXPECT_NE(built.err.find("xalTalk.dat not written"), std::string::npos) << built.err;
  EXPECT_TRUE(readFile(dir.file("xalTalk.dat")) == kOldTalkRecords) << "the old record file changed";
  EXPECT_EQ(xaltest::listFiles(dir.path()), (std::vector<std::string>{"talk.txt", "xalTalk.dat"}));
}

// A game folder whose talk line names a character that its character table
// does not define: only a check of both tables together can see it.
void writeGameWithUnknownSpeaker(const TempDir& dir) {
  writeFile(dir.file("characters.txt"), "ALAQUA\tAlaqua\tThe housekeeper.\t67108865,\nEND OF FILE\t");
  writeFile(dir.file("talk.txt"), "HELLO\t1\tALAQUA\t0\tHi.\nHELLO\t2\tANOKI\t0\tHi.\nEND OF FILE\t");
}

TEST(BuildPromises, TablesAreCheckedTogether) {
  TempDir dir;
  writeGameWithUnknownSpeaker(dir);
  const xaltest::RunResult built = xaledit({"build", "."}, dir.path());
  EXPECT_EQ(built.exitStatus, 0) << built.err;
  EXPECT_NE(built.err.find("talk.txt:2:9: warning: "), std::string::npos) << built.err;
  EXPECT_NE(built.err.find("[-Wunknown-reference]"), std::string::npos) << built.err;
  EXPECT_EQ(built.out,
            "characters.txt -> xalCharacter.dat: 1 record\n"
            "talk.txt -> xalTalk.dat: 2 records, 1 warning\n");
}

TEST(BuildPromises, UnderWerrorAReferenceToAnotherTableHoldsBackItsTable) {
  TempDir dir;
  writeGameWithUnknownSpeaker(dir);
  writeFile(dir.file("xalTalk.dat"), kOldTalkRecords);
  const xaltest::RunResult built = xaledit({"build", "--werror", "."}, dir.path());
  EXPECT_EQ(built.exitStatus, 1) << built.err;
  EXPECT_NE(built.err.find("[-Wunknown-reference]"), std::string::npos) << built.err;
  EXPECT_NE(built.err.find("talk.txt: error: 1 warning under --werror"), std::string::npos) << built.err;
  EXPECT_EQ(built.out, "characters.txt -> xalCharacter.dat: 1 record\n");
  EXPECT_EQ(readFile(dir.file("xalTalk.dat")), kOldTalkRecords);
}

// A table whose only fault is a warning, built with and without --werror.
TEST(BuildPromises, UnderWerrorATableWithAWarningIsNotWritten) {
  const std::string misspelt = "HELO\t2\tALAQUA\t67108871\tabc\nEND OF FILE\t";
  {
    TempDir dir;
    writeFile(dir.file("talk.txt"), misspelt);
    writeFile(dir.file("xalTalk.dat"), kOldTalkRecords);
    const xaltest::RunResult built = xaledit({"build", "--werror", "talk.txt"}, dir.path());
    EXPECT_EQ(built.exitStatus, 1) << built.err;
    EXPECT_EQ(built.out, "");
    EXPECT_NE(built.err.find("[-Wunknown-keyword]"), std::string::npos) << built.err;
    EXPECT_NE(built.err.find("xalTalk.dat not written"), std::string::npos) << built.err;
    EXPECT_EQ(readFile(dir.file("xalTalk.dat")), kOldTalkRecords);
    EXPECT_EQ(xaltest::listFiles(dir.path()), (std::vector<std::string>{"talk.txt", "xalTalk.dat"}));
  }
  {
    TempDir dir;
    writeFile(dir.file("talk.txt"), misspelt);
    const xaltest::RunResult built = xaledit({"build", "talk.txt"}, dir.path());
    EXPECT_EQ(built.exitStatus, 0) << built.err;
    EXPECT_EQ(built.out, "talk.txt -> xalTalk.dat: 1 record, 1 warning\n");
    // The misspelt keyword gives 0: the identifier is the bare sequence number.
    EXPECT_EQ(readFile(dir.file("xalTalk.dat")), xaltest::talkRec(2, 0x08000001u, 0x04000007u, "abc").bytes);
  }
}

}  // namespace
