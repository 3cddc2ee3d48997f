// xaledit build's guards around the record files: another kind's record file,
// a read-only one, tables whose names differ only in letter case, the
// temporary files of stopped builds, and check's diagnostic options.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/xaledit.h"

namespace {

// Puts files that a build must treat with care beside a table, runs xaledit there and compares
// messages, exit status and what is left in the folder. The record bytes are written out by hand,
// so an expected file does not depend on the tool under test. The guards covered are those for
// record files of another kind or without write permission, for clashing table names and for
// leftover temporary files; the last tests pass check's options through build.
const std::string kTalkSource = "HELLO\t2\tALAQUA\t67108871\tabc\nEND OF FILE\t";
// Three four-byte words, low byte first, then the text and its NUL: 12 + 4 = 16 bytes. The number
// 67108871 in the source is 0x04000007, written as 07 00 00 04. The literal is split before "abc"
// because a, b and c are hex digits and would be taken into the escape.
const std::string kTalkRecords(
    "\x02\x00\x03\x80\x01\x00\x00\x08\x07\x00\x00\x04"
    "abc\x00",
    16);
// What XalEditDeath writes for "3<tab>You drown in the moat.": its bytes read as one talk record too.
const std::string kDeathRecords(
    "\x03\x00\x00\x10\x00\x00\x00\x00"
    "You drown in the moat.\x00",
    31);
// A talk line whose first reference is no keyword: one unknown-keyword warning.
const std::string kTalkWithWarning = "HELLO\t2\tALAKUA\t0\tabc\nEND OF FILE\t";

using xaltest::xaledit;

TEST(BuildGuard, ARecordFileOfAnotherKindIsRefusedEvenWhenItsBytesReadAsThisKind) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.txt"), kTalkSource);
  // Read as a talk record, the first twelve bytes would be three words, with "You " as the third,
  // and "drown in the moat." the text. The layout alone does not give the kind away, so the
  // refusal has to rest on the class in the identifier.
  xaltest::writeFile(dir.file("xalTalk.dat"), kDeathRecords);
  const xaltest::RunResult built = xaledit({"build"}, dir.path());
  EXPECT_EQ(built.exitStatus, 1);
  EXPECT_NE(built.err.find("will not write over xalTalk.dat: it holds death records (every identifier is of the "
                           "death class), not talk records"),
            std::string::npos)
      << built.err;
  EXPECT_EQ(xaltest::readFile(dir.file("xalTalk.dat")), kDeathRecords);
}

// An identifier without a class does not point to another kind, so it must not count as a reason
// to refuse. The 14 bytes are three words, then "x" and its NUL.
TEST(BuildGuard, ARecordFileOfItsOwnKindWithBareNumbersIsStillReplaced) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.txt"), kTalkSource);
  // A talk line numbered "5" gives the identifier 5, which carries no class.
  xaltest::writeFile(dir.file("xalTalk.dat"), std::string("\x05\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00x\x00", 14));
  const xaltest::RunResult built = xaledit({"build"}, dir.path());
  EXPECT_EQ(built.exitStatus, 0) << built.err;
  EXPECT_EQ(xaltest::readFile(dir.file("xalTalk.dat")), kTalkRecords);
}

TEST(BuildGuard, AReadOnlyRecordFileIsReplacedOnlyWithForce) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.txt"), kTalkSource);
  const std::string old = kTalkRecords + kTalkRecords;
  xaltest::writeFile(dir.file("xalTalk.dat"), old);
  // Done after the old contents are in place, since the mode would keep an ordinary user from
  // writing them.
  ASSERT_EQ(::chmod(dir.file("xalTalk.dat").c_str(), 0444), 0);
  const xaltest::RunResult refused = xaledit({"build"}, dir.path());
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_NE(refused.err.find("will not write over xalTalk.dat: it is read-only (give --force to replace it all the "
                             "same)"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(xaltest::readFile(dir.file("xalTalk.dat")), old);
  // The same folder is used again, so the refused build must have left it in a state from which
  // the forced one can succeed.
  const xaltest::RunResult forced = xaledit({"build", "--force"}, dir.path());
  EXPECT_EQ(forced.exitStatus, 0) << forced.err;
  EXPECT_EQ(xaltest::readFile(dir.file("xalTalk.dat")), kTalkRecords);
  struct stat status {};
  ASSERT_EQ(::stat(dir.file("xalTalk.dat").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0444u);  // still read-only, as the designer made it
}

TEST(BuildGuard, TwoTablesWhoseNamesDifferOnlyInLetterCaseAreAUsageError) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.txt"), kTalkSource);
  // Needs a file system that tells letter case apart; on another one this would write over
  // talk.txt and there would be no clash.
  xaltest::writeFile(dir.file("TALK.TXT"), kTalkSource);
  const xaltest::RunResult built = xaledit({"build", "."}, dir.path());
  // The clash is found before building starts: the status is that of a usage error, and the
  // listing shows no record file for either table.
  EXPECT_EQ(built.exitStatus, 2);
  EXPECT_EQ(built.err,
            "xaledit build: error: TALK.TXT and talk.txt differ only in letter case, and both would be the talk "
            "table; keep one of them\n");
  EXPECT_EQ(xaltest::listFiles(dir.path()), (std::vector<std::string>{"TALK.TXT", "talk.txt"}));
}

// A build killed before its rename leaves ".xalTalk.dat.new-PID-N"; the next build removes it once that
// process is gone, and only names it while the process runs.
TEST(BuildGuard, TheTemporaryFilesOfStoppedBuildsAreRemovedAndThoseOfRunningOnesNamed) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.txt"), kTalkSource);
  const std::string stopped = ".xalTalk.dat.new-2147483646-0";  // beyond any process id the kernel gives
  // The test's own process is alive while the build runs, so its id stands for a build still at
  // work.
  const std::string running = ".xalTalk.dat.new-" + std::to_string(::getpid()) + "-3";
  // What follows "new-" is not a process id and a number, so the build must neither remove this
  // file nor mention it.
  const std::string unrelated = ".xalTalk.dat.new-notes";
  for (const std::string& name : {stopped, running, unrelated}) xaltest::writeFile(dir.file(name), "partial");
  const xaltest::RunResult built = xaledit({"build"}, dir.path());
  EXPECT_EQ(built.exitStatus, 0) << built.err;
  // The whole error output is compared, so a note about the unrelated file would fail here.
  EXPECT_EQ(built.err, "xaledit build: note: removed " + stopped +
                           ", which an earlier build left when it was stopped\n"
                           "xaledit build: note: " +
                           running +
                           " is left by a build that still runs (or cannot be removed); remove it once no build "
                           "runs\n");
  // The list is in byte order: the dot comes before letters, and the digits of the process id
  // before "notes".
  EXPECT_EQ(xaltest::listFiles(dir.path()), (std::vector<std::string>{running, unrelated, "talk.txt", "xalTalk.dat"}));
}

TEST(BuildGuard, TheTemporaryFileOfAStoppedBuildGoesEvenWhenTheTableHasAnError) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("deaths.txt"), "3\tabc\nnot a number\tdef\nEND OF FILE\t");
  const std::string stopped = ".xalDeath.dat.new-2147483646-0";
  xaltest::writeFile(dir.file(stopped), "partial");
  const xaltest::RunResult built = xaledit({"build"}, dir.path());
  EXPECT_EQ(built.exitStatus, 1);
  EXPECT_NE(built.err.find("note: removed " + stopped), std::string::npos) << built.err;
  // The leftover goes although no record file was written, so the cleaning up does not depend on
  // the table being good.
  EXPECT_EQ(xaltest::listFiles(dir.path()), (std::vector<std::string>{"deaths.txt"}));
}

// One command line and its outcome; written tells whether xalTalk.dat must exist afterwards, which
// a status alone would not show.
struct OptionCase {
  const char* what;
  std::vector<std::string> args;
  int status;
  bool written;
};

TEST(BuildGuard, TakesCheckDiagnosticOptions) {
  // A warning alone does not stop the build; raised to an error it gives 1 and no file. Options
  // for the same warning count in order, the later one winning, so turning it off and on again
  // fails like plain --werror. Unknown names and forms are usage errors and give 2.
  const OptionCase cases[] = {
      {"a warning", {"build"}, 0, true},
      {"a warning under --werror", {"build", "--werror"}, 1, false},
      {"a warning under -Werror", {"build", "-Werror"}, 1, false},
      {"the warning turned off under --werror", {"build", "--werror", "-Wno-unknown-keyword"}, 0, true},
      {"turned off and on again", {"build", "--werror", "-Wno-unknown-keyword", "-Wunknown-keyword"}, 1, false},
      {"a warning that does not exist", {"build", "-Wno-such-thing"}, 2, false},
      {"an unknown output form", {"build", "--diagnostics-format=xml"}, 2, false},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh folder for each case, or the record file of an earlier one would be taken for this
    // one's.
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file("talk.txt"), kTalkWithWarning);
    const xaltest::RunResult built = xaledit(c.args, dir.path());
    EXPECT_EQ(built.exitStatus, c.status) << built.err;
    bool exists = false;
    xaltest::readFile(dir.file("xalTalk.dat"), &exists);
    EXPECT_EQ(exists, c.written);
  }
}

TEST(BuildGuard, JsonDiagnosticsFromABuild) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.txt"), kTalkWithWarning);
  const xaltest::RunResult built = xaledit({"build", "--diagnostics-format=json"}, dir.path());
  EXPECT_EQ(built.exitStatus, 0);
  // The JSON form applies to the error output; the summary line stays plain text and counts the
  // warning.
  EXPECT_EQ(built.out, "talk.txt -> xalTalk.dat: 1 record, 1 warning\n");
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  // Column 9 is where ALAKUA begins: "HELLO", a tab, "2" and a tab fill eight columns, a tab
  // counting as one.
  EXPECT_EQ(built.err.rfind(
                "{\"file\":\"talk.txt\",\"line\":1,\"column\":9,\"level\":\"warning\",\"name\":\"unknown-keyword\"", 0),
            0u)
      << built.err;
}

}  // namespace
