// xaledit fix end to end: the tables it leaves alone, the files it refuses,
// the forms of --diff and --dry-run, the three forms of a fix in check, and
// the exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/xaledit.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/common/table_kind.h"

namespace {

using xaltest::xaledit;

// A time long past, so that a rewrite shows in the modification time.
void ageFile(const std::string& path) {
  // Both the access and the modification time are set. A failed ASSERT here leaves only this
  // helper, and the calling test goes on.
  const utimbuf old{1000000000, 1000000000};
  ASSERT_EQ(::utime(path.c_str(), &old), 0);
}

// The time is cut to whole seconds. A rewrite within the same second as the first write would not
// show, so callers age the file first.
long modified(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return static_cast<long>(status.st_mtime);
}

// A clean table of many lines of each kind, from a fixed seed: keywords,
// numbers and texts as designers write them.
std::string generatedTable(XalTableKind kind, unsigned lines) {
  // The seed depends on the line count and the kind alone, and the C++ standard fixes the numbers
  // that mt19937 gives, so a table is the same on every run. The remainders below keep that true;
  // the standard distributions may differ between libraries. Adding or reordering a draw changes
  // the tables.
  std::mt19937 random(lines + static_cast<unsigned>(kind));
  const char* talkWords[] = {"HELLO", "GOODBYE", "ANSQUERY", "GENINSULT", "INIT"};
  // The last entry is a plain number, so an identifier field holds now a keyword and now a number.
  const char* people[] = {"ALAQUA", "KAILA", "COMAN", "ISAK", "67108865"};
  const char* texts[] = {"Hi.", "You look around, slowly.", "Caf\xC3\xA9 au lait \xE2\x80\x93 black.", "A key: 42.",
                         "\"Quoted\" words in a text."};
  std::string table;
  for (unsigned i = 1; i <= lines; ++i) {
    const std::string text = texts[random() % 5];
    const std::string person = people[random() % 5];
    switch (kind) {
      case XAL_TABLE_CHARACTER:
        // The list holds a number from 67108865 to 67108871 and then a person. The remainder by 4
        // leaves out the last entry of people, so the second item is a keyword. Both items end
        // with a comma, the last one too.
        table += person + "\tName " + std::to_string(i) + "\t" + text + "\t" + std::to_string(67108865 + i % 7) + "," +
                 people[random() % 4] + ",\n";
        break;
      case XAL_TABLE_TALK:
        // The line number is the sequence number, which keeps the identifiers of a talk table
        // apart although the five words repeat.
        table +=
            std::string(talkWords[random() % 5]) + "\t" + std::to_string(i) + "\t" + person + "\t0\t" + text + "\n";
        break;
      case XAL_TABLE_CLUE:
        table += "CLUESLOCATION\t" + std::to_string(i) + "\t" + person + ",\t" + text + "\n";
        break;
      case XAL_TABLE_COMMAND:
        table += std::to_string(1000 + i) + "\t" + text + "\n";
        break;
      // Death tables come here, and so would a kind that the switch does not name: it would get
      // lines of a number and a text.
      default:
        table += std::to_string(i) + "\t" + text + "\n";
        break;
    }
  }
  // The tab after END OF FILE belongs to the clean form. Without it fix has something to mend, as
  // kTraps shows.
  return table + "END OF FILE\t\n";
}

TEST(FixCommand, ACleanTableIsNeverWritten) {
  xaltest::TempDir dir;
  std::vector<std::string> tables;
  for (const XalTableKind kind : xal::registry::kinds()) {
    const std::string example(xal::table_kind::sourceFileName(kind));
    // The example is copied, so that a wrong rewrite would hit the copy and not the example
    // itself.
    std::filesystem::copy_file(std::string(XAL_EXAMPLES_DIR) + "/" + example, dir.file(example));
    const std::string generated = "generated_" + example;
    xaltest::writeFile(dir.file(generated), generatedTable(kind, 3000));
    for (const std::string& name : {example, generated}) {
      ageFile(dir.file(name));
      const std::string before = xaltest::readFile(dir.file(name));
      // The kind is given outright, so the test does not depend on what a name with "generated_"
      // in front tells.
      const xaltest::RunResult fixed =
          xaledit({"fix", "--kind", std::string(xal::table_kind::word(kind)), name}, dir.path());
      // The exit status is not checked: a warning that has no fix gives 1 and still leaves the
      // table unwritten.
      EXPECT_EQ(fixed.out, "") << name;
      EXPECT_EQ(xaltest::readFile(dir.file(name)), before) << name;
      // A rewrite with the same bytes would pass the comparison above; the time alone shows it.
      EXPECT_EQ(modified(dir.file(name)), 1000000000L) << name;
      tables.push_back(name);
    }
  }
  // The names were gathered kind by kind, and the lists are compared in order, so they are sorted
  // first.
  std::sort(tables.begin(), tables.end());
  EXPECT_EQ(xaltest::listFiles(dir.path()), tables);  // no temporary file is left behind
}

TEST(FixCommand, ExitStatus) {
  xaltest::TempDir dir;
  // 1: a duplicate has no fix; the file stays as it was.
  const std::string duplicate = "HELLO\t1\tALAQUA\t0\tHi.\nHELLO\t1\tALAQUA\t0\tHi again.\nEND OF FILE\t\n";
  xaltest::writeFile(dir.file("talk.txt"), duplicate);
  const xaltest::RunResult left = xaledit({"fix", "talk.txt"}, dir.path());
  EXPECT_EQ(left.exitStatus, 1);
  EXPECT_NE(left.err.find("talk.txt:2:1: warning:"), std::string::npos) << left.err;
  EXPECT_EQ(xaltest::readFile(dir.file("talk.txt")), duplicate);
  // 2: usage errors.
  EXPECT_EQ(xaledit({"fix"}, dir.path()).exitStatus, 2);
  // The two options ask for different outputs and cannot be given together.
  EXPECT_EQ(xaledit({"fix", "--diff", "--dry-run", "talk.txt"}, dir.path()).exitStatus, 2);
  // This reads as -Wno- followed by the name such-warning, which no warning has, so a misspelled
  // name is an error and not ignored.
  EXPECT_EQ(xaledit({"fix", "-Wno-such-warning", "talk.txt"}, dir.path()).exitStatus, 2);
  // The same table under a name that tells no kind: the message must point to --kind.
  xaltest::writeFile(dir.file("lines.txt"), duplicate);
  const xaltest::RunResult unknownKind = xaledit({"fix", "lines.txt"}, dir.path());
  EXPECT_EQ(unknownKind.exitStatus, 2);
  EXPECT_NE(unknownKind.err.find("--kind"), std::string::npos) << unknownKind.err;
  // 2: a file that is not there.
  EXPECT_EQ(xaledit({"fix", "--kind", "talk", "missing.txt"}, dir.path()).exitStatus, 2);
}

// A record file given by mistake, a folder and a device are refused, and nothing is written.
TEST(FixCommand, WhatIsNoSourceTableIsRefused) {
  xaltest::TempDir dir;
  // The length is needed because the text holds zero bytes: 8 for the two words, 8 for "Drowned."
  // and 1 for the closing zero make 17. The literal is split before "Drowned." because D is a hex
  // digit and would be read as part of the escape \x00.
  const std::string records(
      "\x03\x00\x00\x10\x00\x00\x00\x00"
      "Drowned.\x00",
      17);
  xaltest::writeFile(dir.file("xalDeath.dat"), records);
  ageFile(dir.file("xalDeath.dat"));
  const xaltest::RunResult recordFile = xaledit({"fix", "xalDeath.dat"}, dir.path());
  EXPECT_EQ(recordFile.exitStatus, 2);
  EXPECT_NE(recordFile.err.find("it is a death record file, not a source table"), std::string::npos) << recordFile.err;
  EXPECT_EQ(xaltest::readFile(dir.file("xalDeath.dat")), records);
  EXPECT_EQ(modified(dir.file("xalDeath.dat")), 1000000000L);
  // The folder has a table's name, so the kind is known and the refusal has to come from what the
  // path is.
  std::filesystem::create_directory(dir.file("talk.txt"));
  const xaltest::RunResult folder = xaledit({"fix", "talk.txt"}, dir.path());
  EXPECT_EQ(folder.exitStatus, 2);
  EXPECT_NE(folder.err.find("it is a folder"), std::string::npos) << folder.err;
  // The name of the device tells no kind; with --kind the run gets as far as looking at the file.
  const xaltest::RunResult device = xaledit({"fix", "--kind", "talk", "/dev/null"}, dir.path());
  EXPECT_EQ(device.exitStatus, 2);
  EXPECT_NE(device.err.find("not a regular file"), std::string::npos) << device.err;
}

// A workbook or an export holds what a table does not (formats, formulas, notes): fix never rewrites one.
TEST(FixCommand, AWorkbookOrExportIsNeverRewritten) {
  xaltest::TempDir dir;
  // The space after ALAQUA is one that fix deletes in a source table, so there is something here
  // to mend. The underscore in the name is there because export is a C++ keyword.
  const std::string export_ =
      "identifier,sequence number,first reference,second reference,details\n"
      "HELO,1,ALAQUA ,0,Hi.\n";
  // The four files hold the same comma-separated text, even those named as workbooks, so the
  // refusal must not depend on a workbook that can be read.
  for (const char* name : {"talk.csv", "talk.tsv", "game.ods", "game.xlsx"}) {
    SCOPED_TRACE(name);
    xaltest::writeFile(dir.file(name), export_);
    ageFile(dir.file(name));
    const xaltest::RunResult fixed = xaledit({"fix", name}, dir.path());
    EXPECT_EQ(fixed.exitStatus, 2);
    EXPECT_NE(fixed.err.find("a workbook or export is not rewritten"), std::string::npos) << fixed.err;
    EXPECT_EQ(xaltest::readFile(dir.file(name)), export_);
    EXPECT_EQ(modified(dir.file(name)), 1000000000L);
  }
}

// Five things to mend: a byte order mark, a space after a keyword, a blank line, quotes around a
// field, and an END OF FILE without its tab.
const std::string kTraps = "\xEF\xBB\xBFHELLO\t1\tALAQUA \t0\tHi.\n\nGOODBYE\t1\t\"KAILA\"\t0\tBye.\nEND OF FILE\n";
const std::string kMended = "HELLO\t1\tALAQUA\t0\tHi.\nGOODBYE\t1\tKAILA\t0\tBye.\nEND OF FILE\t\n";

TEST(FixCommand, TheTableIsReplacedWithItsModeKept) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.txt"), kTraps);
  // New files commonly get 0644 or 0600, so 0640 would hardly come about unless the old mode was
  // carried over.
  ASSERT_EQ(::chmod(dir.file("talk.txt").c_str(), 0640), 0);
  const xaltest::RunResult fixed = xaledit({"fix", "talk.txt"}, dir.path());
  EXPECT_EQ(fixed.exitStatus, 0) << fixed.err;
  // The names follow the places in the table. "error" stands for the END OF FILE line, whose fix
  // belongs to an error and has no warning name.
  EXPECT_EQ(fixed.out, "talk.txt: 5 fixes (-Wbyte-order-mark, -Wkeyword-space, -Wblank-line, -Wquoted-field, error)\n");
  EXPECT_EQ(fixed.err, "");
  EXPECT_EQ(xaltest::readFile(dir.file("talk.txt")), kMended);
  struct stat status {};
  ASSERT_EQ(::stat(dir.file("talk.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  // Had a temporary file been left in the folder, it would be listed here beside the table.
  EXPECT_EQ(xaltest::listFiles(dir.path()), (std::vector<std::string>{"talk.txt"}));
}

TEST(FixCommand, ThroughALinkTheFileItNamesIsFixedAndTheLinkStays) {
  xaltest::TempDir dir;
  std::filesystem::create_directory(dir.file("data"));
  xaltest::writeFile(dir.file("data/lines.txt"), kTraps);
  // The link's target is relative to the folder of the link. The link's name tells the kind, while
  // lines.txt does not.
  std::filesystem::create_symlink("data/lines.txt", dir.file("talk.txt"));
  EXPECT_EQ(xaledit({"fix", "talk.txt"}, dir.path()).exitStatus, 0);
  // Renaming a new file onto the link's own path would put a regular file in place of the link and
  // leave the data file unmended.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("talk.txt")));
  EXPECT_EQ(xaltest::readFile(dir.file("data/lines.txt")), kMended);
}

TEST(FixCommand, DiffAndDryRunChangeNothing) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.txt"), kTraps);
  ageFile(dir.file("talk.txt"));
  const xaltest::RunResult diff = xaledit({"fix", "--diff", "talk.txt"}, dir.path());
  EXPECT_EQ(diff.exitStatus, 0) << diff.err;
  // All four old lines change and three come out, since the blank one goes: hence 1,4 and 1,3. The
  // quotes are gone too, so the diff shows the result of both rounds of fixes.
  EXPECT_EQ(diff.out,
            "--- talk.txt\n+++ talk.txt\n@@ -1,4 +1,3 @@\n"
            "-\xEF\xBB\xBFHELLO\t1\tALAQUA \t0\tHi.\n"
            "-\n"
            "-GOODBYE\t1\t\"KAILA\"\t0\tBye.\n"
            "-END OF FILE\n"
            "+HELLO\t1\tALAQUA\t0\tHi.\n"
            "+GOODBYE\t1\tKAILA\t0\tBye.\n"
            "+END OF FILE\t\n");
  const xaltest::RunResult dry = xaledit({"fix", "--dry-run", "talk.txt"}, dir.path());
  EXPECT_EQ(dry.exitStatus, 0) << dry.err;
  EXPECT_EQ(dry.out,
            "talk.txt:1:1: fix [-Wbyte-order-mark]: delete 1:1-1:4\n"
            "talk.txt:1:18: fix [-Wkeyword-space]: delete 1:18-1:19\n"
            "talk.txt:2:1: fix [-Wblank-line]: delete 2:1-3:1\n"
            "talk.txt:4:1: fix [error]: replace 4:1-5:1 with 'END OF FILE\\t\\n'\n"
            // The blank line hid what follows it in its entry: the quotes are seen once it is gone.
            "talk.txt: then, once those are made:\n"
            "talk.txt:2:11: fix [-Wquoted-field]: replace 2:11-2:18 with 'KAILA'\n");
  EXPECT_EQ(xaltest::readFile(dir.file("talk.txt")), kTraps);
  EXPECT_EQ(modified(dir.file("talk.txt")), 1000000000L);
  EXPECT_EQ(xaltest::listFiles(dir.path()), (std::vector<std::string>{"talk.txt"}));
}

// A diff that only changes lines here and there keeps them apart, with three lines of context.
TEST(FixCommand, DiffHunksAreApart) {
  xaltest::TempDir dir;
  std::string table;
  for (int i = 1; i <= 20; ++i) table += std::to_string(i) + "\tDeath " + std::to_string(i) + ".\n";
  table.replace(table.find("3\tDeath"), 2, "3\t\t");
  table.replace(table.find("17\tDeath"), 3, "17\t\t");
  xaltest::writeFile(dir.file("deaths.txt"), table + "END OF FILE\t\n");
  const xaltest::RunResult diff = xaledit({"fix", "--diff", "deaths.txt"}, dir.path());
  EXPECT_EQ(diff.out,
            "--- deaths.txt\n+++ deaths.txt\n"
            "@@ -1,6 +1,6 @@\n 1\tDeath 1.\n 2\tDeath 2.\n-3\t\tDeath 3.\n+3\tDeath 3.\n 4\tDeath 4.\n 5\tDeath 5.\n"
            " 6\tDeath 6.\n"
            "@@ -14,7 +14,7 @@\n 14\tDeath 14.\n 15\tDeath 15.\n 16\tDeath 16.\n-17\t\tDeath 17.\n+17\tDeath 17.\n"
            " 18\tDeath 18.\n 19\tDeath 19.\n 20\tDeath 20.\n");
}

// -Wno-NAME leaves a warning and its fix out; the others are still made.
TEST(FixCommand, AWarningTurnedOffIsNotFixed) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.txt"), "\xEF\xBB\xBFHELLO\t1\tALAQUA \t0\tHi.\nEND OF FILE\t\n");
  const xaltest::RunResult fixed = xaledit({"fix", "-Wno-byte-order-mark", "talk.txt"}, dir.path());
  EXPECT_EQ(fixed.exitStatus, 0) << fixed.err;
  // The mark is still there although the space on the same line is gone: a warning turned off does
  // not hold back the other fixes.
  EXPECT_EQ(xaltest::readFile(dir.file("talk.txt")), "\xEF\xBB\xBFHELLO\t1\tALAQUA\t0\tHi.\nEND OF FILE\t\n");
}

// A doubled tab whose removal would throw the line out of step is not removed:
// the table stays as it was, and fix says why.
TEST(FixCommand, AResultThatIsWorseIsNotKept) {
  // In the first table, removing the doubled tab would make "The housekeeper." the name and the
  // list the description, and the line would be one field short.
  const struct {
    const char* file;
    const char* table;
    const char* because;
  } cases[] = {
      {"characters.txt", "ALAQUA\t\tThe housekeeper.\t67108865,\nCOMAN\tComan\tThe cook.\t67108869,\nEND OF FILE\t\n",
       "a line would be thrown out of step (-Wmissing-fields)"},
      // Without the empty sequence number ALAQUA would be read as one, and every field after it shift.
      {"talk.txt", "HELLO\t\tALAQUA\t0\tx\tHi.\nEND OF FILE\t\n",
       "a line would be thrown out of step (-Wtalk-sequence-number)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file(c.file), c.table);
    ageFile(dir.file(c.file));
    const xaltest::RunResult fixed = xaledit({"fix", c.file}, dir.path());
    EXPECT_EQ(fixed.exitStatus, 1);
    // The line that counts the fixes is printed for fixes that were made, so here the output stays
    // empty and the reason goes to the error output.
    EXPECT_EQ(fixed.out, "");
    EXPECT_NE(fixed.err.find("xaledit fix: " + std::string(c.file) + ": the fixes were not made, as " + c.because),
              std::string::npos)
        << fixed.err;
    EXPECT_EQ(xaltest::readFile(dir.file(c.file)), c.table);
    EXPECT_EQ(modified(dir.file(c.file)), 1000000000L);
  }
}

// The fixes that can be kept are, beside one that cannot.
TEST(FixCommand, TheGoodFixesAreKeptBesideABadOne) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("characters.txt"),
                     "ALAQAU\tAlaqua\tThe housekeeper.\t67108865,\nCOMAN\t\tThe cook.\t67108869,\n"
                     "KAILA \tKaila\tThe maid.\t67108866,\nEND OF FILE\t\n");
  // The misspelled ALAQAU and the space after KAILA can be mended. Removing the doubled tab after
  // COMAN would shift its fields, so that line stays.
  const xaltest::RunResult fixed = xaledit({"fix", "characters.txt"}, dir.path());
  // Status 1 although two fixes were written: a problem is left in the table.
  EXPECT_EQ(fixed.exitStatus, 1);
  EXPECT_EQ(fixed.out, "characters.txt: 2 fixes (-Wunknown-keyword, -Wkeyword-space)\n");
  EXPECT_NE(fixed.err.find("xaledit fix: characters.txt: some fixes were not made, as "), std::string::npos)
      << fixed.err;
  // COMAN takes columns 1 to 5 and its tab column 6, so the empty name is reported at column 7, on
  // the second tab.
  EXPECT_NE(fixed.err.find("characters.txt:2:7: warning: the name is empty [-Wleading-tab]"), std::string::npos)
      << fixed.err;
  EXPECT_EQ(xaltest::readFile(dir.file("characters.txt")),
            "ALAQUA\tAlaqua\tThe housekeeper.\t67108865,\nCOMAN\t\tThe cook.\t67108869,\n"
            "KAILA\tKaila\tThe maid.\t67108866,\nEND OF FILE\t\n");
}

// A keyword that two keywords are equally near gets a hint but no fix.
TEST(FixCommand, NoFixIsAGuess) {
  const std::string folder = std::string(XAL_XALEDIT_FIXTURES) + "/check";
  for (const char* table : {"talk/unknown_keyword.txt", "talk/duplicate_identifier.txt", "talk/extra_fields.txt",
                            "character/space_for_tab.txt", "character/tab_in_description.txt"}) {
    // The folder in the path is the name of the kind: talk/extra_fields.txt gives --kind talk. The
    // run takes place in the fixture folder itself, and --dry-run keeps the fixtures unwritten.
    const std::string path(table);
    const xaltest::RunResult dry =
        xaledit({"fix", "--dry-run", "--kind", path.substr(0, path.find('/')), path}, folder);
    // Status 1 with no output: the problem is reported, but there is no fix to list.
    EXPECT_EQ(dry.exitStatus, 1) << table;
    EXPECT_EQ(dry.out, "") << table;
  }
}

// In check: the fix under the caret line on a terminal, a JSON fixes array and fix-it lines with --fixits.
TEST(FixCommand, CheckShowsFixesInThreeForms) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("clues.txt"), "PERPITEM\t1\tALAQAU,\tA muddy boot.\nEND OF FILE\t\n");
  const xaltest::RunResult fixits = xaledit({"check", "--fixits", "clues.txt"}, dir.path());
  // Tabs are drawn as an arrow one column wide, and the line is set in by one space, so 12 spaces
  // put the caret under column 12. The fix-it range ends before column 18, behind the six letters
  // of ALAQAU.
  EXPECT_EQ(
      fixits.err,
      "clues.txt:1:12: warning: 'ALAQAU' in the attached-to item is no keyword: it becomes 0 [-Wunknown-keyword]\n"
      " PERPITEM\xE2\x86\x92"
      "1\xE2\x86\x92"
      "ALAQAU,\xE2\x86\x92"
      "A muddy boot.\n"
      "            ^\n"
      " hint: did you mean 'ALAQUA'?\n"
      "fix-it:\"clues.txt\":{1:12-1:18}:\"ALAQUA\"\n");
  const xaltest::RunResult json = xaledit({"check", "--fixits", "--diagnostics-format=json", "clues.txt"}, dir.path());
  // The offset counts from 0 and the column from 1, so the same place is 11 and 12; length 6 leads
  // to the end column 18.
  EXPECT_NE(json.err.find(",\"fixes\":[{\"offset\":11,\"length\":6,\"line\":1,\"column\":12,\"endLine\":1,"
                          "\"endColumn\":18,\"text\":\"ALAQUA\"}]}\n"),
            std::string::npos)
      << json.err;
  // The longer option is another spelling of --fixits and must give the same output, byte for
  // byte.
  EXPECT_EQ(xaledit({"check", "-fdiagnostics-parseable-fixits", "clues.txt"}, dir.path()).err, fixits.err);
}

}  // namespace
