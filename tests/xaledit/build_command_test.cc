// xaledit build end to end: the record files it writes, the files it will not
// write over, what it leaves when a table fails, and its exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/records.h"
#include "tests/support/xaledit.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/common/table_kind.h"

namespace {

// Runs the xaledit tool in a scratch folder and judges a build by what it leaves behind: the
// record files, the folder listing, the messages and the exit status. Tests write their tables
// first, then start the tool with that folder as the place for relative paths. Status 0 means the
// tables were built, 1 that a table failed or a record file was refused, 2 that the command line
// was wrong. Refused and failed builds are also checked for leaving the files already there as
// they were.
const std::string& kTalkSource = xaltest::kOneTalkSource;
const std::string& kTalkRecords = xaltest::kOneTalkRecords;
const std::string kBadDeaths = "3\tabc\nnot a number\tdef\nEND OF FILE\t";

using xaltest::xaledit;

// Copies one source table for each registered kind, so a newly registered kind needs an example
// file here as well.
std::string examplesCopy(const xaltest::TempDir& dir) {
  const std::string folder = dir.file("game");
  std::filesystem::create_directory(folder);
  for (const XalTableKind kind : xal::registry::kinds()) {
    const std::string name(xal::table_kind::sourceFileName(kind));
    std::filesystem::copy_file(std::string(XAL_EXAMPLES_DIR) + "/" + name, folder + "/" + name);
  }
  return folder;
}

TEST(BuildCommand, ExamplesGiveTheCompilersRecordFiles) {
  xaltest::TempDir dir;
  const std::string game = examplesCopy(dir);
  // The trailing slash must not be doubled in the names printed below, and OUT does not exist yet,
  // so the build has to make it.
  const xaltest::RunResult built = xaledit({"build", "game/", "-o", "OUT"}, dir.path());
  EXPECT_EQ(built.exitStatus, 0) << built.err;
  EXPECT_EQ(built.err, "");
  for (const XalTableKind kind : xal::registry::kinds()) {
    const std::string record(xal::table_kind::recordFileName(kind));
    SCOPED_TRACE(record);
    // The kind's own compiler is run on the same table, and its output is the reference the build
    // must match byte for byte.
    xaltest::run(xaltest::tool(std::string(xal::table_kind::compilerName(kind))),
                 {game + "/" + std::string(xal::table_kind::sourceFileName(kind)), dir.file(record)}, dir.path());
    EXPECT_EQ(xaltest::readFile(dir.file("OUT/" + record)), xaltest::readFile(dir.file(record)));
  }
  // The whole text is compared, so the order of the tables and their record counts are fixed too.
  // A change to an example table that adds or removes a record needs a new count here.
  EXPECT_EQ(built.out,
            "game/characters.txt -> OUT/xalCharacter.dat: 11 records\n"
            "game/talk.txt -> OUT/xalTalk.dat: 16 records\n"
            "game/clues.txt -> OUT/xalClue.dat: 10 records\n"
            "game/commands.txt -> OUT/xalCommand.dat: 18 records\n"
            "game/deaths.txt -> OUT/xalDeath.dat: 12 records\n");
}

TEST(BuildCommand, TheCurrentFolderByDefaultWritesBesideItsTables) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.txt"), kTalkSource);
  const xaltest::RunResult built = xaledit({"build"}, dir.path());
  EXPECT_EQ(built.exitStatus, 0) << built.err;
  EXPECT_EQ(built.out, "talk.txt -> xalTalk.dat: 1 record\n");
  EXPECT_EQ(xaltest::readFile(dir.file("xalTalk.dat")), kTalkRecords);
  // The listing includes names that begin with a dot, so a temporary file left behind would fail
  // this.
  EXPECT_EQ(xaltest::listFiles(dir.path()), (std::vector<std::string>{"talk.txt", "xalTalk.dat"}));
}

// The form a game's build script uses, one table at a time.
TEST(BuildCommand, OneTableOfAGivenKindIntoAFolderThatIsMade) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("lines.tsv"), kTalkSource);
  // The name lines.tsv tells no kind, so --kind is needed. Neither out nor out/data exists, so
  // both levels have to be made.
  const xaltest::RunResult built = xaledit({"build", "--kind", "talk", "-o", "out/data", "lines.tsv"}, dir.path());
  EXPECT_EQ(built.exitStatus, 0) << built.err;
  EXPECT_EQ(xaltest::readFile(dir.file("out/data/xalTalk.dat")), kTalkRecords);
}

TEST(BuildCommand, ATableItsCompilerRejectsLeavesTheOldRecordFileWhole) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("deaths.txt"), kBadDeaths);
  // Shaped like a real death record: two four-byte words, then "old" with its NUL, 12 bytes in
  // all. The build therefore has no reason to refuse the file at the path, and what stops it is
  // the table.
  const std::string old("\x05\x00\x00\x10\x00\x00\x00\x00old\x00", 12);
  xaltest::writeFile(dir.file("xalDeath.dat"), old);
  const xaltest::RunResult built = xaledit({"build", "--kind", "death", "-o", ".", "deaths.txt"}, dir.path());
  EXPECT_EQ(built.exitStatus, 1);
  EXPECT_EQ(built.out, "");
  // The check names the line with the compiler's own message; the record file is not written.
  EXPECT_NE(built.err.find("deaths.txt:2:1: error: error in file, it wasn't written correctly"), std::string::npos)
      << built.err;
  EXPECT_NE(built.err.find("xalDeath.dat not written"), std::string::npos) << built.err;
  EXPECT_EQ(xaltest::readFile(dir.file("xalDeath.dat")), old);
  EXPECT_EQ(xaltest::listFiles(dir.path()), (std::vector<std::string>{"deaths.txt", "xalDeath.dat"}));
}

TEST(BuildCommand, OtherTablesAreStillWrittenWhenOneFails) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("deaths.txt"), kBadDeaths);
  xaltest::writeFile(dir.file("talk.txt"), kTalkSource);
  // Naming the folder builds both tables in it. The failure of one sets the exit status but does
  // not keep the other from being written.
  const xaltest::RunResult built = xaledit({"build", "."}, dir.path());
  EXPECT_EQ(built.exitStatus, 1);
  EXPECT_EQ(built.out, "talk.txt -> xalTalk.dat: 1 record\n");
  EXPECT_EQ(xaltest::readFile(dir.file("xalTalk.dat")), kTalkRecords);
  // Starts at true, so the check below passes only if readFile itself reports that the file is
  // missing.
  bool exists = true;
  xaltest::readFile(dir.file("xalDeath.dat"), &exists);
  EXPECT_FALSE(exists);
}

TEST(BuildCommand, AnOldRecordFileIsReplacedAndKeepsItsPermissions) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.txt"), kTalkSource);
  // Two records are still a valid record file, and twice as long as the new one. Writing in place
  // without cutting the file would leave the second record at the end.
  const std::string old = kTalkRecords + kTalkRecords;
  xaltest::writeFile(dir.file("xalTalk.dat"), old);
  ASSERT_EQ(::chmod(dir.file("xalTalk.dat").c_str(), 0640), 0);
  const xaltest::RunResult built = xaledit({"build"}, dir.path());
  EXPECT_EQ(built.exitStatus, 0) << built.err;
  EXPECT_EQ(xaltest::readFile(dir.file("xalTalk.dat")), kTalkRecords);
  struct stat status {};
  ASSERT_EQ(::stat(dir.file("xalTalk.dat").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST(BuildCommand, ARecordPathThatIsALinkReplacesTheFileItNames) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.txt"), kTalkSource);
  std::filesystem::create_directory(dir.file("real"));
  std::filesystem::create_directory(dir.file("out"));
  // An empty file holds nothing to protect, so the build accepts it as a record file to replace.
  xaltest::writeFile(dir.file("real/xalTalk.dat"), "");
  // A relative link is resolved from the folder that holds it, here out, hence the leading "../".
  ASSERT_EQ(::symlink("../real/xalTalk.dat", dir.file("out/xalTalk.dat").c_str()), 0);
  const xaltest::RunResult built = xaledit({"build", "-o", "out", "talk.txt"}, dir.path());
  EXPECT_EQ(built.exitStatus, 0) << built.err;
  // A rename onto the link's own path would put a plain file in its place. This check and the next
  // together show that the link stays and the file it names gets the records.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("out/xalTalk.dat")));
  EXPECT_EQ(xaltest::readFile(dir.file("real/xalTalk.dat")), kTalkRecords);
}

// What is at the record path, and the words of the refusal.
struct Refusal {
  const char* name;
  // Runs once talk.txt and the empty folder out exist, so it can link to the one and write into
  // the other.
  void (*prepare)(const xaltest::TempDir& dir);
  std::vector<std::string> args;
  // Searched for as a part of the error output, so it may be just the end of the message.
  const char* reason;
};

// The first and last cases have the same bytes at the output path but need different reasons: one
// is a separate copy of a table, the other a second name for the very file being built. In the
// three-byte case the file ends inside the identifier, which takes four bytes.
const Refusal kRefusals[] = {
    {"a source table given as the output",
     [](const xaltest::TempDir& dir) { xaltest::writeFile(dir.file("out/xalTalk.dat"), kTalkSource); },
     {"build", "--kind", "talk", "-o", "out", "talk.txt"},
     "will not write over out/xalTalk.dat: it is a source table"},
    {"a text file",
     [](const xaltest::TempDir& dir) { xaltest::writeFile(dir.file("out/xalTalk.dat"), "notes\n"); },
     {"build", "-o", "out", "talk.txt"},
     "it is text, not a record file"},
    {"bytes that are no talk records",
     [](const xaltest::TempDir& dir) { xaltest::writeFile(dir.file("out/xalTalk.dat"), std::string("\x01\x02\0", 3)); },
     {"build", "-o", "out", "talk.txt"},
     "it is not a talk record file: record 1 (at byte offset 0): the file ends inside the identifier"},
    {"a folder",
     [](const xaltest::TempDir& dir) { std::filesystem::create_directory(dir.file("out/xalTalk.dat")); },
     {"build", "-o", "out", "talk.txt"},
     "it is a folder"},
    {"the source itself",
     [](const xaltest::TempDir& dir) {
       // A fatal assertion returns from the function it stands in, here the lambda alone, so the
       // test goes on after a failed link.
       ASSERT_EQ(::link(dir.file("talk.txt").c_str(), dir.file("out/xalTalk.dat").c_str()), 0);
     },
     {"build", "--kind", "talk", "-o", "out", "talk.txt"},
     "it is the source table talk.txt itself"},
};

TEST(BuildCommand, NeverWritesOverAFileThatIsNoRecordFile) {
  for (const Refusal& refusal : kRefusals) {
    SCOPED_TRACE(refusal.name);
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file("talk.txt"), kTalkSource);
    std::filesystem::create_directory(dir.file("out"));
    refusal.prepare(dir);
    // Taken after prepare, so it holds the obstacle itself, and a temporary file added by the
    // build would make the lists differ.
    const std::vector<std::string> before = xaltest::listFiles(dir.file("out"));
    // In the folder case there are no bytes to read, so the contents are compared just for regular
    // files.
    const std::string bytes = std::filesystem::is_regular_file(dir.file("out/xalTalk.dat"))
                                  ? xaltest::readFile(dir.file("out/xalTalk.dat"))
                                  : std::string();
    const xaltest::RunResult built = xaledit(refusal.args, dir.path());
    EXPECT_EQ(built.exitStatus, 1);
    EXPECT_NE(built.err.find(refusal.reason), std::string::npos) << built.err;
    EXPECT_EQ(xaltest::listFiles(dir.file("out")), before);
    if (std::filesystem::is_regular_file(dir.file("out/xalTalk.dat"))) {
      EXPECT_EQ(xaltest::readFile(dir.file("out/xalTalk.dat")), bytes);
    }
    // With the hard link, writing to the output would change the source table as well.
    EXPECT_EQ(xaltest::readFile(dir.file("talk.txt")), kTalkSource);
  }
}

TEST(BuildCommand, UsageErrorsExitWithTwoAndWriteNothing) {
  // A row holds a name, the arguments and words expected in the message. The function at the end
  // prepares the folder: lines.tsv exists, so the first row can fail only over its name, and with
  // --kind talk both tables would give xalTalk.dat, which is the clash in the fourth.
  xaltest::expectUsageErrors(
      {
          {"a file whose name tells no kind", {"build", "lines.tsv"}, "its name does not tell the table's kind"},
          {"a table that does not exist", {"build", "missing/talk.txt"}, "missing/talk.txt: cannot read it"},
          {"a folder without tables", {"build", "empty"}, "empty: no tables here"},
          {"two tables for one record file", {"build", "--kind", "talk", "talk.txt", "lines.tsv"}, "would both write"},
          {"an unknown kind", {"build", "--kind", "room", "talk.txt"}, "--kind"},
          {"an unknown option", {"build", "--fast"}, "--fast"},
      },
      [](const xaltest::TempDir& dir) {
        xaltest::writeFile(dir.file("talk.txt"), kTalkSource);
        xaltest::writeFile(dir.file("lines.tsv"), kTalkSource);
        std::filesystem::create_directory(dir.file("empty"));
      });
}

}  // namespace
