// xaledit diff: entries matched by identifier, the fields that changed, the
// fewest moves that explain a new order, and diff's exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/xaledit.h"
#include "tools/xaledit/diff/entry_diff.h"
#include "tools/xaledit/diff/record_entries.h"

namespace {

using xaltest::xaledit;

// Death records: the identifier, the zero word, the description.
std::string death(unsigned number, const std::string& description) {
  // The identifier is stored low byte first with 0x10 as its high byte: number 1 gives 01 00 00
  // 10, which reads as 0x10000001 or 268435457. The number has to fit in one byte. The braces list
  // single characters, so the zero bytes stay in the string.
  std::string bytes = {static_cast<char>(number), 0, 0, 0x10, 0, 0, 0, 0};
  // The closing zero is added as a string of length one, because appending the literal "\0" would
  // add nothing.
  return bytes + description + std::string(1, '\0');
}

// Reads both record files, compares their entries and returns the changes as the lines that
// describe them, in the order compare gives them. Both inputs must be whole death record files.
std::vector<std::string> changeLines(const std::string& before, const std::string& after) {
  const XalEntryList a = xal::record_entries::read(before, XAL_TABLE_DEATH);
  const XalEntryList b = xal::record_entries::read(after, XAL_TABLE_DEATH);
  // EXPECT and not ASSERT: ASSERT returns without a value, which a function that returns a vector
  // cannot do.
  EXPECT_FALSE(a.faulty || b.faulty);
  std::vector<std::string> lines;
  for (const XalEntryChange& change : xal::entry_diff::compare(a.entries, b.entries)) {
    lines.push_back(xal::entry_diff::line(change));
  }
  return lines;
}

// An empty list of lines means that the two sides must compare as equal.
struct DiffCase {
  const char* what;
  std::string before;
  std::string after;
  std::vector<std::string> lines;
};

TEST(EntryDiff, MatchesEntriesByIdentifierNotByPlace) {
  const std::string one = death(1, "Drowned.");
  const std::string two = death(2, "Poisoned.");
  const std::string three = death(3, "Shot.");
  // Places count from 1, and a shift caused by an added or removed entry is no move: with one
  // added at the front, entry 2 goes from record 1 to record 2 and gets no line. When the first of
  // three goes to the end, the other two keep their order, so a single move explains it. An entry
  // that is both changed and moved gets two lines, the change first.
  const DiffCase cases[] = {
      {"the same entries", one + two, one + two, {}},
      {"one added at the front", two, one + two, {"+ 268435457 (0x10000001): second word 0; description \"Drowned.\""}},
      {"one removed",
       one + two + three,
       one + three,
       {"- 268435458 (0x10000002): second word 0; description \"Poisoned.\""}},
      {"a text changed",
       one + two,
       one + death(2, "Poisoned, slowly."),
       {"~ 268435458 (0x10000002): description \"Poisoned.\" -> \"Poisoned, slowly.\""}},
      {"one moved to the end",
       one + two + three,
       two + three + one,
       {"~ 268435457 (0x10000001): moved from record 1 to record 3"}},
      {"changed and moved",
       one + two,
       two + death(1, "Drowned in the moat."),
       {"~ 268435457 (0x10000001): description \"Drowned.\" -> \"Drowned in the moat.\"",
        "~ 268435457 (0x10000001): moved from record 1 to record 2"}},
      {"a second entry of one identifier",
       one,
       one + death(1, "Again."),
       {"+ 268435457 (0x10000001) #2: second word 0; description \"Again.\""}},
      {"a tab in a text stays visible",
       one,
       death(1, "Two\tparts."),
       {"~ 268435457 (0x10000001): description \"Drowned.\" -> \"Two\\tparts.\""}},
  };
  for (const DiffCase& c : cases) {
    EXPECT_EQ(changeLines(c.before, c.after), c.lines) << c.what;
  }
}

// A repeated identifier's entries are matched by their place among their
// equals: the second with the second, whatever lies between them.
TEST(EntryDiff, TheSecondEntryOfARepeatedIdentifierIsMatchedWithTheSecond) {
  // The first two share identifier 1 and differ in their text, so a wrong pairing would show as a
  // changed description.
  const std::string one = death(1, "Drowned.");
  const std::string again = death(1, "Again.");
  const std::string two = death(2, "Poisoned.");
  // The first entry of an identifier is written without a number, the later ones with #2, #3 and
  // so on. When the second of two is gone, the line must name #2 and leave the first unmentioned.
  const DiffCase cases[] = {
      {"both the same, another entry between them", one + two + again, one + two + again, {}},
      {"the second changed",
       one + two + again,
       one + two + death(1, "Again, later."),
       {"~ 268435457 (0x10000001) #2: description \"Again.\" -> \"Again, later.\""}},
      {"the first changed",
       one + again,
       death(1, "Drowned twice.") + again,
       {"~ 268435457 (0x10000001): description \"Drowned.\" -> \"Drowned twice.\""}},
      {"the second gone: the first stays matched with the first",
       one + again + two,
       one + two,
       {"- 268435457 (0x10000001) #2: second word 0; description \"Again.\""}},
      {"a third one added",
       one + again,
       one + again + death(1, "Thrice."),
       {"+ 268435457 (0x10000001) #3: second word 0; description \"Thrice.\""}},
  };
  for (const DiffCase& c : cases) {
    EXPECT_EQ(changeLines(c.before, c.after), c.lines) << c.what;
  }
}

TEST(DiffCommand, ShowsTheChangesAndExitsLikeDiff) {
  xaltest::TempDir dir;
  // The sources give bare numbers, and the compiled identifiers carry the death class: 1 becomes
  // 0x10000001.
  xaltest::writeFile(dir.file("a.txt"), "1\tDrowned.\n2\tPoisoned.\n3\tShot.\nEND OF FILE\t");
  xaltest::writeFile(dir.file("b.txt"), "1\tDrowned.\n3\tShot in the hall.\n4\tLost.\nEND OF FILE\t");
  // Two folders let both files keep the name xalDeath.dat, from which diff learns the kind without
  // --kind.
  std::filesystem::create_directory(dir.file("a"));
  std::filesystem::create_directory(dir.file("b"));
  xaltest::runCompiler(xaltest::Table::kDeath, {"a.txt", "a/xalDeath.dat"}, dir.path());
  xaltest::runCompiler(xaltest::Table::kDeath, {"b.txt", "b/xalDeath.dat"}, dir.path());
  const xaltest::RunResult changed = xaledit({"diff", "a/xalDeath.dat", "b/xalDeath.dat"}, dir.path());
  // As with diff, 1 says that the files differ and is no error.
  EXPECT_EQ(changed.exitStatus, 1) << changed.err;
  // Entry 3 goes from record 3 to record 2 because entry 2 is gone, so the last line still counts
  // 0 moved. The removed entry stands at its old place among the others, before the changed one
  // that followed it.
  EXPECT_EQ(changed.out,
            "--- a/xalDeath.dat\n"
            "+++ b/xalDeath.dat\n"
            "- 268435458 (0x10000002): second word 0; description \"Poisoned.\"\n"
            "~ 268435459 (0x10000003): description \"Shot.\" -> \"Shot in the hall.\"\n"
            "+ 268435460 (0x10000004): second word 0; description \"Lost.\"\n"
            "1 added, 1 removed, 1 changed, 0 moved\n");
  const xaltest::RunResult same = xaledit({"diff", "a/xalDeath.dat", "a/xalDeath.dat"}, dir.path());
  EXPECT_EQ(same.exitStatus, 0);
  // Equal files give no output at all, neither the two header lines nor the line of counts.
  EXPECT_EQ(same.out, "");
  // One file: its entries one a line, the form git diff compares as a text converter.
  const xaltest::RunResult listed = xaledit({"diff", "b/xalDeath.dat"}, dir.path());
  EXPECT_EQ(listed.exitStatus, 0);
  // The lines carry no sign, no header and no record number, so an entry that merely shifts keeps
  // its line unchanged.
  EXPECT_EQ(listed.out,
            "268435457 (0x10000001): second word 0; description \"Drowned.\"\n"
            "268435459 (0x10000003): second word 0; description \"Shot in the hall.\"\n"
            "268435460 (0x10000004): second word 0; description \"Lost.\"\n");
}

// The last field is a part of the error output, to be found anywhere in it.
struct Trouble {
  const char* what;
  std::vector<std::string> args;
  const char* err;
};

TEST(DiffCommand, TroubleExitsWithTwo) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("xalDeath.dat"), death(1, "Drowned."));
  // Six bytes hold the four of the identifier and two of the second word, so the file ends inside
  // that word.
  xaltest::writeFile(dir.file("cut.dat"), death(1, "Drowned.").substr(0, 6));
  // The cut file appears twice: with --kind its contents are read and refused, without it the run
  // already stops at the name, which tells no kind.
  const Trouble cases[] = {
      {"a missing file",
       {"diff", "xalDeath.dat", "missing/xalDeath.dat"},
       "missing/xalDeath.dat: error: cannot read it"},
      {"a file no source gives",
       {"diff", "--kind", "death", "xalDeath.dat", "cut.dat"},
       "cut.dat: error: record 1 (at byte offset 0): the file ends inside the second word"},
      {"names that tell no kind", {"diff", "cut.dat", "cut.dat"}, "the names do not tell the table's kind"},
      {"three files", {"diff", "xalDeath.dat", "xalDeath.dat", "xalDeath.dat"}, "xaledit diff: error:"},
  };
  for (const Trouble& c : cases) {
    const xaltest::RunResult result = xaledit(c.args, dir.path());
    // Status 2 keeps trouble apart from 1, which means that the files differ.
    EXPECT_EQ(result.exitStatus, 2) << c.what;
    EXPECT_NE(result.err.find(c.err), std::string::npos) << c.what << "\n" << result.err;
  }
}

}  // namespace
