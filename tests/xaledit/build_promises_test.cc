// What xaledit build promises a game's build: an old record file is replaced
// by a new file only once that is complete, every table is checked together
// with the others before anything is written, and --werror holds back a
// table with a warning.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// The tables are compiled while they are checked: a table the check stops
// leaves no file of that compile behind, beside its old record file or a
// record file that was never there, while the other tables are built.
TEST(BuildPromises, ATableTheCheckStopsLeavesNothingOfItsCompile) {
  TempDir dir;
  writeFile(dir.file("talk.txt"), longTalkTable(256) + "\n");            // no error: built
  writeFile(dir.file("deaths.txt"), "3\tShot.\n4\tDrowned.\n");          // no sentinel: the compiler fails
  writeFile(dir.file("clues.txt"), "not a clue at all\nEND OF FILE\t");  // an error at the first line
  writeFile(dir.file("xalClue.dat"), std::string("\x01\x00\x00\x20\x00\x00\x00\x00x\0", 10));
  const std::string oldClues = readFile(dir.file("xalClue.dat"));
  const xaltest::RunResult built = xaledit({"build", "."}, dir.path());
  EXPECT_EQ(built.exitStatus, 1) << built.err;
  EXPECT_EQ(built.out.rfind("talk.txt -> xalTalk.dat: 256 records", 0), 0u) << built.out;  // its references warn
  EXPECT_EQ(std::count(built.out.begin(), built.out.end(), '\n'), 1) << built.out;
  EXPECT_NE(built.err.find("deaths.txt: error: "), std::string::npos) << built.err;
  EXPECT_NE(built.err.find("clues.txt: error: "), std::string::npos) << built.err;
  EXPECT_EQ(readFile(dir.file("xalClue.dat")), oldClues);
  EXPECT_EQ(xaltest::listFiles(dir.path()),
            (std::vector<std::string>{"clues.txt", "deaths.txt", "talk.txt", "xalClue.dat", "xalTalk.dat"}));
}
