// xaledit translate and --translation end to end: the template and the
// language files read by gettext's and translate-toolkit's own tools (and
// theirs by ours), the round of a translation, the French game's record
// files byte for byte, every check of a translation at its PO line, and the
// translators' workbook there and back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/xaledit.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/common/table_kind.h"

namespace {

using xaltest::RunResult;
using xaltest::xaledit;

// The finished French translation. Tests copy it into their own temporary folder before they edit
// or update it, because update rewrites its file in place and the example has to stay as it is.
const std::string kFrench = std::string(XAL_EXAMPLES_DIR) + "/translations/fr.po";
// The same game with French text already in its tables. expectFrenchRecords gives these to the
// table compilers, so the records it compares with do not pass through any PO file.
const std::string kFrenchTables = std::string(XAL_XALEDIT_FIXTURES) + "/translate/fr";

// A program of gettext or translate-toolkit, which CI installs with them.
RunResult external(const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
  // The path is fixed rather than searched for, so a tool of the same name earlier in PATH cannot
  // be picked up.
  const std::string path = "/usr/bin/" + program;
  // This has to be an EXPECT: an ASSERT returns without a value, which a function returning
  // RunResult cannot do. The run therefore goes ahead even when the program is missing, and the
  // message here tells the reader why the caller's own checks then fail.
  EXPECT_TRUE(std::filesystem::exists(path)) << path << " is missing: install gettext and translate-toolkit";
  return xaltest::run(path, args, folder);
}

// The example game's five tables in `dir`/game.
std::string gameIn(const xaltest::TempDir& dir) {
  // The folder is called "game" because the tests name it by that relative path in commands run
  // from the temporary folder. Call this once for each TempDir: copy_file throws when its target
  // already exists.
  const std::string folder = dir.file("game");
  std::filesystem::create_directory(folder);
  // The kinds come from the registry, so a newly registered table needs an example file too. It
  // would also change the "78 texts from 5 tables" and the totals that several tests spell out.
  for (const XalTableKind kind : xal::registry::kinds()) {
    const std::string name(xal::table_kind::sourceFileName(kind));
    std::filesystem::copy_file(std::string(XAL_EXAMPLES_DIR) + "/" + name, folder + "/" + name);
  }
  return folder;
}

// Replaces the first occurrence and leaves later ones alone, so `from` must be long enough to pick
// out the right place. When it is not found, the ASSERT leaves this helper with the file
// untouched, but the calling test runs on; the failure printed here is the one to read first.
void replaceIn(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = xaltest::readFile(path);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  xaltest::writeFile(path, text);
}

TEST(TranslateCommand, GettextAndTranslateToolkitReadWhatWeWriteAndWeReadWhatTheyWrite) {
  xaltest::TempDir dir;
  gameIn(dir);
  const RunResult extracted = xaledit({"translate", "extract", "game", "-o", "game.pot"}, dir.path());
  ASSERT_EQ(extracted.exitStatus, 0) << extracted.err;
  // The 78 is the base for the later counts: all untranslated in the fresh German file, all
  // translated in the French one, and 77 kept plus 1 fuzzy after one source text changes.
  EXPECT_EQ(extracted.err, "xaledit translate: game.pot: 78 texts from 5 tables\n");
  // The compiled catalogue is thrown away; what counts is msgfmt's exit status, which is not 0
  // when --check finds a fault.
  EXPECT_EQ(external("msgfmt", {"--check", "-o", "/dev/null", "game.pot"}, dir.path()).exitStatus, 0);
  const RunResult made =
      external("msginit", {"--no-translator", "-l", "de_DE.UTF-8", "-i", "game.pot", "-o", "de.po"}, dir.path());
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const RunResult untranslated = xaledit({"translate", "stats", "de.po", "game"}, dir.path());
  // Stats exits with 1 while a translation is incomplete, so a script can test for it. The
  // round-trip test below gets 0 from a complete file.
  EXPECT_EQ(untranslated.exitStatus, 1);
  EXPECT_NE(untranslated.out.find("total               0      0      0           78        0        0"),
            std::string::npos)
      << untranslated.out;

  // From here the direction turns: the French file is put before msgfmt, pocount and pofilter,
  // which must accept it and count the same 78 messages.
  std::filesystem::copy_file(kFrench, dir.file("fr.po"));
  EXPECT_EQ(external("msgfmt", {"--check", "-o", "/dev/null", "fr.po"}, dir.path()).exitStatus, 0);
  const RunResult counted = external("pocount", {"fr.po"}, dir.path());
  EXPECT_EQ(counted.exitStatus, 0) << counted.err;
  EXPECT_NE(counted.out.find("Translated:      78 (100%)"), std::string::npos) << counted.out;
  const RunResult filtered =
      external("pofilter", {"--progress=none", "-t", "untranslated", "fr.po", "filtered.po"}, dir.path());
  EXPECT_EQ(filtered.exitStatus, 0) << filtered.err;

  // msgmerge's merge of a changed template reads like ours: the same messages fuzzy, the same previous texts.
  replaceIn(dir.file("game/talk.txt"), "I have only just swept them.", "I swept them an hour ago.");
  // The template is extracted again after the edit, so that both merges below start from the same
  // new template and the same old fr.po.
  ASSERT_EQ(xaledit({"translate", "extract", "game", "-o", "game.pot"}, dir.path()).exitStatus, 0);
  ASSERT_EQ(external("msgmerge", {"-q", "--previous", "-o", "theirs.po", "fr.po", "game.pot"}, dir.path()).exitStatus,
            0);
  // Our update writes into the file it is given, while msgmerge wrote to theirs.po. The copy keeps
  // the two results side by side for the loop below.
  std::filesystem::copy_file(dir.file("fr.po"), dir.file("ours.po"));
  const RunResult updated = xaledit({"translate", "update", "ours.po", "game.pot"}, dir.path());
  EXPECT_EQ(updated.err, "xaledit translate: ours.po: 77 kept, 1 fuzzy, 0 new, 0 obsolete\n");
  for (const char* file : {"theirs.po", "ours.po"}) {
    SCOPED_TRACE(file);
    const RunResult stats = xaledit({"translate", "stats", "--json", file, "game"}, dir.path());
    EXPECT_EQ(stats.exitStatus, 1);
    // One changed text out of 78 leaves 77 translated and 1 fuzzy, and a fuzzy message is enough
    // to make "complete" false and the exit status 1. Asking for the same string from both files
    // is what shows that the two merges agree.
    EXPECT_NE(stats.out.find("\"total\":{\"translated\":77,\"fuzzy\":1,\"stale\":0,\"untranslated\":0,\"unknown\":0,"
                             "\"refused\":0},\"complete\":false}"),
              std::string::npos)
        << stats.out;
    // The previous text, on a "#|" line (gettext wraps it on lines of its own).
    const std::string text = xaltest::readFile(dir.file(file));
    // The search text ends with the closing quote and the line end, so it finds the last line of
    // the old text however the earlier part was wrapped. The current msgid now has the new
    // wording, which leaves the previous text as the place to find the old one.
    const size_t previous = text.find("Good evening. Mind the mud on the carpets; I have only just swept them.\"\n");
    ASSERT_NE(previous, std::string::npos);
    // Steps back to the line end before the match and looks at the three characters that open the
    // line. On a first line rfind would give npos, and npos + 1 wraps to 0, which is still the
    // start of that line.
    EXPECT_EQ(text.compare(text.rfind('\n', previous) + 1, 3, "#| "), 0);
  }
  EXPECT_EQ(external("msgfmt", {"--check", "-o", "/dev/null", "ours.po"}, dir.path()).exitStatus, 0);
}

TEST(TranslateCommand, AWorkbooksTablesGiveTheSameKeysWithCellReferences) {
  xaltest::TempDir dir;
  gameIn(dir);
  // Just two of the five tables go into the workbook, so the text extraction it is compared with
  // names the same two files in the same order.
  ASSERT_EQ(xaledit({"export", "game/characters.txt", "game/talk.txt", "-o", "game.ods"}, dir.path()).exitStatus, 0);
  const RunResult fromSheet = xaledit({"translate", "extract", "game.ods"}, dir.path());
  ASSERT_EQ(fromSheet.exitStatus, 0) << fromSheet.err;
  const RunResult fromText = xaledit({"translate", "extract", "game/characters.txt", "game/talk.txt"}, dir.path());
  // Collects the msgctxt lines in the order they stand, each with its line end. The references
  // above them are left out because they must differ: one template points at cells, the other at
  // lines of text files.
  const auto keys = [](const std::string& pot) {
    std::string out;
    for (size_t at = pot.find("msgctxt "); at != std::string::npos; at = pot.find("msgctxt ", at + 1)) {
      out += pot.substr(at, pot.find('\n', at) - at + 1);
    }
    return out;
  };
  EXPECT_EQ(keys(fromSheet.out), keys(fromText.out));
  // A text from a workbook is located by file, sheet and cell, and the key beneath it is the one
  // the text file gives. A translation made from one form therefore fits the other.
  EXPECT_NE(fromSheet.out.find("#: game.ods:characters!B2\nmsgctxt \"character ALAQUA name\""), std::string::npos);
  EXPECT_NE(fromSheet.out.find("#: game.ods:talk!E3\nmsgctxt \"talk HELLO 1 details\""), std::string::npos)
      << fromSheet.out;
}

// Each record file of the French build is the one its compiler writes from the French tables.
void expectFrenchRecords(const std::string& folder) {
  // Runs each table's own compiler on the French tables and compares the result byte for byte with
  // the file of that table in `folder`. Going through the registry means no table is passed over.
  for (const XalRegisteredTable& table : xal::registry::all()) {
    const std::string source(xal::table_kind::sourceFileName(table.description->kind));
    SCOPED_TRACE(source);
    // A fresh folder for each table, since every compiler is told to write the same name,
    // records.dat, and a file left by the table before could hide one that was not written.
    xaltest::TempDir compiled;
    const RunResult run = xaltest::run(xaltest::tool(std::string(table.description->program)),
                                       {kFrenchTables + "/" + source, "records.dat"}, compiled.path());
    // Success is read from the compiler's output. If it is missing, the ASSERT ends this helper
    // and the remaining tables are not compared, though the calling test goes on.
    ASSERT_NE(run.out.find("Didn't fail"), std::string::npos);
    EXPECT_EQ(xaltest::readFile(folder + "/" + std::string(table.description->recordFile)),
              xaltest::readFile(compiled.file("records.dat")));
  }
}

// The steps depend on each other: each one works on the fr.po, game folder and output folder the
// one before left behind, so a step cannot be moved or dropped without changing what the later
// ones find.
TEST(TranslateCommand, TheRoundExtractTranslateChangeUpdateBuildMendBuild) {
  xaltest::TempDir dir;
  gameIn(dir);
  ASSERT_EQ(xaledit({"translate", "extract", "game", "-o", "game.pot"}, dir.path()).exitStatus, 0);
  std::filesystem::copy_file(kFrench, dir.file("fr.po"));
  // With --werror and an empty error output, this shows that a complete translation gives no
  // warning at all. The later builds are measured against that.
  const RunResult clean = xaledit({"build", "game", "--translation", "fr.po", "-o", "fr", "--werror"}, dir.path());
  EXPECT_EQ(clean.exitStatus, 0) << clean.err;
  EXPECT_EQ(clean.err, "");
  EXPECT_EQ(clean.out.substr(0, clean.out.find('\n')), "fr.po: 78 of 78 texts translated");
  expectFrenchRecords(dir.file("fr"));
  // One table alone: the other tables' messages are not its business (as a CMake build compiles them).
  const RunResult alone = xaledit(
      {"build", "--kind", "talk", "game/talk.txt", "--translation", "fr.po", "-o", "one", "--werror"}, dir.path());
  EXPECT_EQ(alone.exitStatus, 0) << alone.err;
  EXPECT_EQ(alone.err, "");
  // The talk records built alone must equal those of the whole build, so a table's result does not
  // depend on which other tables are compiled with it.
  EXPECT_EQ(xaltest::readFile(dir.file("one/xalTalk.dat")), xaltest::readFile(dir.file("fr/xalTalk.dat")));

  // A source text changes: its translation is stale, the source text is built in its place.
  replaceIn(dir.file("game/deaths.txt"), "You do not wake up.", "You never wake up.");
  // Without --werror a stale translation is a warning and the build succeeds. The note's 12:4 is
  // where the text begins in the table: the two digits of 12 take columns 1 and 2, the tab column
  // 3.
  const RunResult stale = xaledit({"build", "game", "--translation", "fr.po", "-o", "fr"}, dir.path());
  EXPECT_EQ(stale.exitStatus, 0) << stale.err;
  EXPECT_NE(stale.err.find(": warning: the source text of \"death 12 description\" changed since it was translated: "
                           "the source text stays [-Wstale-translation]\n"
                           "game/deaths.txt:12:4: note: the source text now reads: You fall asleep by the kitchen "
                           "stove with the flue closed. You never wake up.\n"),
            std::string::npos)
      << stale.err;
  EXPECT_NE(xaltest::readFile(dir.file("fr/xalDeath.dat")).find("You never wake up."), std::string::npos);
  // The same build with --werror stops at that table, and the message says its record file was not
  // written.
  const RunResult stopped = xaledit({"build", "game", "--translation", "fr.po", "-o", "fr", "--werror"}, dir.path());
  EXPECT_EQ(stopped.exitStatus, 1);
  EXPECT_NE(stopped.err.find("deaths.txt: error: its translation in fr.po stops it; fr/xalDeath.dat not written"),
            std::string::npos)
      << stopped.err;

  // Update: the message is fuzzy with its old text; mended, the build is clean again.
  ASSERT_EQ(xaledit({"translate", "extract", "game", "-o", "game.pot"}, dir.path()).exitStatus, 0);
  // Update turns the stale message into a fuzzy one: it takes the new source text as msgid and
  // keeps the old one on a "#|" line. That is why the mending below does not have to touch the
  // msgid.
  const RunResult updated = xaledit({"translate", "update", "fr.po", "game.pot"}, dir.path());
  EXPECT_EQ(updated.err, "xaledit translate: fr.po: 77 kept, 1 fuzzy, 0 new, 0 obsolete\n");
  const RunResult fuzzy = xaledit({"build", "game", "--translation", "fr.po", "-o", "fr"}, dir.path());
  EXPECT_NE(fuzzy.err.find("[-Wfuzzy-translation]"), std::string::npos) << fuzzy.err;
  // Mends the message as a translator would, by removing the fuzzy flag and the previous text
  // together and then correcting the translation. The flag alone would keep the build warning,
  // whatever the new wording.
  replaceIn(dir.file("fr.po"),
            "#, fuzzy\n#| msgid \"You fall asleep by the kitchen stove with the flue closed. You do not wake up.\"\n",
            "");
  replaceIn(dir.file("fr.po"), "Vous ne vous réveillez pas.", "Vous ne vous réveillez jamais.");
  const RunResult mended = xaledit({"build", "game", "--translation", "fr.po", "-o", "fr", "--werror"}, dir.path());
  EXPECT_EQ(mended.exitStatus, 0) << mended.err;
  EXPECT_EQ(mended.err, "");
  EXPECT_NE(xaltest::readFile(dir.file("fr/xalDeath.dat")).find("Vous ne vous réveillez jamais."), std::string::npos);
  EXPECT_EQ(xaledit({"translate", "stats", "fr.po", "game"}, dir.path()).exitStatus, 0);
}

// Extraction compares the texts and not the date: if nothing but the creation date would differ,
// the file on disk is kept byte for byte, so a repeated extract makes no change for version
// control to show.
TEST(TranslateCommand, AnUnchangedTemplateIsLeftAsItIsAndAChangedOneIsNew) {
  xaltest::TempDir dir;
  gameIn(dir);
  ASSERT_EQ(xaledit({"translate", "extract", "game", "-o", "game.pot"}, dir.path()).exitStatus, 0);
  std::string first = xaltest::readFile(dir.file("game.pot"));
  // An old date, as if it had been made long ago: the same texts keep it.
  const size_t date = first.find("POT-Creation-Date: ");
  // "POT-Creation-Date: " is 19 characters long, so the date begins at date + 19, and its
  // year-month-day part takes 10. The time after it is left alone.
  first.replace(date + 19, 10, "2020-01-01");
  xaltest::writeFile(dir.file("game.pot"), first);
  const RunResult again = xaledit({"translate", "extract", "game", "-o", "game.pot"}, dir.path());
  EXPECT_EQ(again.err, "xaledit translate: game.pot: 78 texts from 5 tables, unchanged\n");
  EXPECT_EQ(xaltest::readFile(dir.file("game.pot")), first);
  replaceIn(dir.file("game/commands.txt"), "Go through the door to the north.", "Go north.");
  EXPECT_EQ(xaledit({"translate", "extract", "game", "-o", "game.pot"}, dir.path()).err,
            "xaledit translate: game.pot: 78 texts from 5 tables\n");
  const std::string second = xaltest::readFile(dir.file("game.pot"));
  // Once a text has changed the template is written anew, and the planted date must be gone with
  // the old file.
  EXPECT_EQ(second.find("2020-01-01"), std::string::npos);
  EXPECT_NE(second.find("msgid \"Go north.\""), std::string::npos);
}

// What translate writes is put down as fix, import and export put theirs: a
// device or a pipe is never replaced by a regular file, a symbolic link is
// written through, and the other names of a hard-linked file see the new bytes.
TEST(TranslateCommand, AFileIsWrittenThroughLinksAndNeverInPlaceOfADevice) {
  xaltest::TempDir dir;
  gameIn(dir);
  // Nothing reads from this pipe, so an ordinary open for writing would wait for a reader. The
  // command is expected to see that it is not a regular file and to end with an error.
  ASSERT_EQ(::mkfifo(dir.file("pipe.pot").c_str(), 0600), 0);
  const RunResult pipe = xaledit({"translate", "extract", "game", "-o", "pipe.pot"}, dir.path());
  EXPECT_EQ(pipe.exitStatus, 1);
  EXPECT_EQ(pipe.err, "xaledit translate: pipe.pot: error: cannot write it: it is not a regular file\n");
  EXPECT_TRUE(std::filesystem::is_fifo(dir.file("pipe.pot")));
  xaltest::writeFile(dir.file("game.pot"), "old\n");
  // The link's target is relative and is resolved from the link's own folder. After the extract,
  // link.pot must still be a link and game.pot must hold the template in place of "old".
  std::filesystem::create_symlink("game.pot", dir.file("link.pot"));
  ASSERT_EQ(xaledit({"translate", "extract", "game", "-o", "link.pot"}, dir.path()).exitStatus, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.pot")));
  EXPECT_NE(xaltest::readFile(dir.file("game.pot")).find("msgctxt \"character ALAQUA name\""), std::string::npos);
  // Serves as the input of the hard link check: the CSV is converted back into fr.po, a file that
  // already has a second name.
  ASSERT_EQ(xaledit({"translate", "convert", "game.pot", "-o", "fr.csv"}, dir.path()).exitStatus, 0);
  xaltest::writeFile(dir.file("fr.po"), "old\n");
  std::filesystem::create_hard_link(dir.file("fr.po"), dir.file("other.po"));
  ASSERT_EQ(xaledit({"translate", "convert", "fr.csv", "-o", "fr.po"}, dir.path()).exitStatus, 0);
  // If a new file were renamed over fr.po, the count would drop to 1 and other.po would still read
  // "old". A count of 2 with equal contents shows that the bytes went into the shared file.
  EXPECT_EQ(std::filesystem::hard_link_count(dir.file("fr.po")), 2u);
  EXPECT_EQ(xaltest::readFile(dir.file("other.po")), xaltest::readFile(dir.file("fr.po")));
  EXPECT_NE(xaltest::readFile(dir.file("other.po")), "old\n");
}

TEST(TranslateCommand, AKeyIsOneHoweverTheIdentifierIsWritten) {
  struct Case {
    const char* name;
    const char* file;
    std::string table;
    const char* key;
  };
  // A talk identifier is the keyword's value plus the number after it. 2147680258 is 0x80030002:
  // the value of HELLO, 0x80030000, plus 2. Adding 65536 to HELLO gives 0x80040000, which is
  // GOODBYE with number 0. The key is made from the resulting identifier and not from its
  // spelling, so different ways of writing one entry share one translation.
  const Case cases[] = {
      {"a talk keyword", "talk.txt", "hello\t2\tALAQUA\t0\tHi.\n", "talk HELLO 2 details"},
      {"a talk keyword with a leading zero", "talk.txt", "HELLO\t02\tALAQUA\t0\tHi.\n", "talk HELLO 2 details"},
      {"a talk identifier as its number", "talk.txt", "2147680258\tALAQUA\t0\tHi.\n", "talk HELLO 2 details"},
      {"a carry into the next keyword", "talk.txt", "HELLO\t65536\t0\t0\tHi.\n", "talk GOODBYE 0 details"},
      {"no keyword", "talk.txt", "0\t7\t0\t0\tHi.\n", "talk 7 details"},
      {"a command synonym", "commands.txt", "walk\tGo.\n", "command GO data"},
      {"a command as its number", "commands.txt", "1073741825\tGo.\n", "command GO data"},
      {"a death", "deaths.txt", "+03\tGone.\n", "death 3 description"},
      {"a character", "characters.txt", "Alaqua\tAl\tShe.\t1,\n", "character ALAQUA name"},
      {"a clue", "clues.txt", "perpitem\t1\t5,\tA knife.\n", "clue PERPITEM 1 details"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file(c.file), c.table + "END OF FILE\t");
    const RunResult extracted = xaledit({"translate", "extract", c.file}, dir.path());
    EXPECT_EQ(extracted.exitStatus, 0) << extracted.err;
    // The closing quote and line end are part of the search, so a longer key that merely starts
    // the same way does not pass.
    EXPECT_NE(extracted.out.find(std::string("msgctxt \"") + c.key + "\"\n"), std::string::npos) << extracted.out;
  }
}

TEST(TranslateCommand, TwoTextsWithOneKeyAreAnErrorNamingBothLines) {
  xaltest::TempDir dir;
  // "hello 01" and "HELLO 1" are one identifier although case, leading zero and the other fields
  // differ. Both texts start at column 18: five letters and a tab, two columns of number, and so
  // on up to the fourth tab at 17.
  xaltest::writeFile(dir.file("talk.txt"), "HELLO\t1\tALAQUA\t0\tHi.\nhello\t01\tANOKI\t0\tHello.\nEND OF FILE\t");
  const RunResult extracted = xaledit({"translate", "extract", "talk.txt", "-o", "game.pot"}, dir.path());
  EXPECT_EQ(extracted.exitStatus, 1);
  EXPECT_EQ(extracted.err,
            "talk.txt:2:18: error: a second text with the key \"talk HELLO 1 details\": a translation could not tell "
            "them apart [duplicate-key]\n"
            "talk.txt:1:18: note: the first text with that key\n");
  // The error is found before anything is written, so no template appears that would be missing
  // one of the two texts.
  EXPECT_FALSE(std::filesystem::exists(dir.file("game.pot")));
}

// A one-line game and a PO file whose one message is at lines 4 to 7, its translation on line 7.
struct Faulty {
  const char* name;
  // Names the text under test and also selects, in the loop below, the source text that goes into
  // the message.
  const char* key;
  std::string translation;  // as the PO file writes it, escapes included
  const char* expected;     // the finding's line, after "fr.po:"
};

TEST(TranslateCommand, EachTranslationIsCheckedAgainstWhatItsRecordHolds) {
  // One byte more than the 79 a name can hold, the smallest length that must be refused.
  const std::string longName(80, 'x');
  // Columns count the bytes of the PO line as written, with the opening quote at column 1. In
  // "Ala\tqua" the backslash is at 5; the 80th x, the first that does not fit, is at 81; after
  // "Elle.\n" the sentinel starts at 9. The same character can be an error in one field and a
  // warning in another: a tab ends a name, but the details of a talk entry keep it.
  const Faulty cases[] = {
      {"over the buffer", "character ALAQUA name", longName,
       "7:81: error: the translation is 80 bytes; the name holds at most 79 bytes [translation-too-long]"},
      {"a tab where a tab ends the field", "character ALAQUA name", "Ala\\tqua",
       "7:5: error: a tab, which ends the name as the compiler reads it: the entry's fields would shift "
       "[translation-tab]"},
      {"a line break where a line end ends the field", "talk HELLO 1 details", "Bon\\nsoir",
       "7:5: error: a line break, which ends the details as the compiler reads it [translation-line-break]"},
      {"a line break in a name", "character ALAQUA name", "A\\nB",
       "7:3: error: a line break in the name, which holds one line [translation-line-break]"},
      {"a carriage return", "talk HELLO 1 details", "Bon\\r", "7:5: error: a carriage return"},
      {"a NUL", "talk HELLO 1 details", "Bon\\000soir", "7:5: error: a NUL byte: the record's text ends there"},
      {"the byte 0x1A", "death 3 description", "Fin\\032", "7:5: error: the byte 0x1A"},
      {"END OF FILE", "death 3 description", "END OF FILE",
       "7:2: error: a line that reads END OF FILE, which ends the table where the compilers read it "
       "[translation-sentinel]"},
      {"END OF FILE on a line of a description", "character ALAQUA description", "Elle.\\nEND OF FILE",
       "7:9: error: a line that reads END OF FILE"},
      {"invalid UTF-8", "death 3 description", "Fin\\xff",
       "7:5: error: the translation is not valid UTF-8 from here on [translation-invalid-utf8]"},
      {"blank", "death 3 description", "  ",
       "7:2: error: the translation is blank while its source text is not [translation-empty]"},
      {"a trailing space", "death 3 description", "Fin ",
       "7:5: warning: a trailing space that the source text does not have [-Wtranslation-spaces]"},
      {"a leading space", "death 3 description", " Fin",
       "7:2: warning: a leading space that the source text does not have [-Wtranslation-spaces]"},
      {"a line break at the end that the source lacks", "character ALAQUA description", "Elle.\\n",
       "7:7: warning: the translation ends with a line break where its source text does not, or the other way "
       "round: msgfmt --check refuses such a file [-Wtranslation-line-ends]"},
      {"a tab the source lacks", "talk HELLO 1 details", "Bon\\tsoir",
       "7:5: warning: a tab, which the source text does not have: the record keeps it [-Wtranslation-tab]"},
  };
  for (const Faulty& c : cases) {
    SCOPED_TRACE(c.name);
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file("characters.txt"), "ALAQUA\tAlaqua\tShe keeps house.\t1,\nEND OF FILE\t");
    xaltest::writeFile(dir.file("talk.txt"), "HELLO\t1\tALAQUA\t0\tGood evening.\nEND OF FILE\t");
    xaltest::writeFile(dir.file("deaths.txt"), "3\tThe end.\nEND OF FILE\t");
    // The msgid must equal the text in the table. Otherwise the message would count as stale, and
    // its translation would not be the one that goes into the record.
    const std::string source = std::string(c.key) == "character ALAQUA name"          ? "Alaqua"
                               : std::string(c.key) == "character ALAQUA description" ? "She keeps house."
                               : std::string(c.key) == "talk HELLO 1 details"         ? "Good evening."
                                                                                      : "The end.";
    xaltest::writeFile(dir.file("fr.po"),
                       "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                       "msgctxt \"" +
                           std::string(c.key) + "\"\nmsgid \"" + source + "\"\nmsgstr \"\"\n\"" + c.translation +
                           "\"\n");
    // The file translates a single text, so the others in these tables would each be reported as
    // untranslated; that warning is turned off to keep the output to the case at hand.
    const RunResult checked = xaledit({"check", "--translation", "fr.po", "characters.txt", "talk.txt", "deaths.txt",
                                       "-Wno-untranslated", "-Wno-unknown-reference"},
                                      dir.path());
    EXPECT_NE(checked.err.find(std::string("fr.po:") + c.expected), std::string::npos) << checked.err;
    // The severity is read from the expected line, so a case states it once: an error must give
    // exit status 1 and a note pointing at the source text, a warning alone must give 0.
    const bool error = std::string(c.expected).find(": error: ") != std::string::npos;
    EXPECT_EQ(checked.exitStatus, error ? 1 : 0) << checked.err;
    if (error) {
      EXPECT_NE(checked.err.find(": note: the source text it translates is here\n"), std::string::npos) << checked.err;
    }
  }
}

TEST(TranslateCommand, WhatIsMissingOrUnknownIsWarnedAndCounted) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("deaths.txt"), "1\tOne.\n2\tTwo.\n3\tThree.\nEND OF FILE\t");
  xaltest::writeFile(dir.file("fr.po"),
                     "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                     "msgctxt \"death 1 description\"\nmsgid \"One.\"\nmsgstr \"Un.\"\n\n"
                     "msgctxt \"death 2 description\"\nmsgid \"One.\"\nmsgstr \"Deux.\"\n\n"
                     "msgctxt \"death 9 description\"\nmsgid \"Nine.\"\nmsgstr \"Neuf.\"\n");
  const RunResult checked = xaledit({"check", "--translation", "fr.po", "deaths.txt"}, dir.path());
  EXPECT_EQ(checked.exitStatus, 0);
  // The whole output is compared, so its order is fixed as well: first the findings on messages in
  // the order of the PO file, then the texts without a message, which have no line there to point
  // at.
  EXPECT_EQ(checked.err,
            "fr.po:8:1: warning: the source text of \"death 2 description\" changed since it was translated: the "
            "source text stays [-Wstale-translation]\n"
            "deaths.txt:2:3: note: the source text now reads: Two.\n"
            "fr.po:12:1: warning: no text of the tables has the key \"death 9 description\": it is not used "
            "[-Wunknown-key]\n"
            "fr.po: warning: \"death 3 description\" has no message: the source text stays [-Wuntranslated]\n"
            "deaths.txt:3:3: note: the source text without a message is here\n");
  EXPECT_EQ(xaledit({"check", "--translation", "fr.po", "--werror", "deaths.txt"}, dir.path()).exitStatus, 1);
  const RunResult stats = xaledit({"translate", "stats", "fr.po", "deaths.txt"}, dir.path());
  EXPECT_EQ(stats.exitStatus, 1);
  // The three texts of the table are split into 1 translated, 1 stale and 1 untranslated. The
  // unknown message comes on top of them, since it belongs to no text.
  EXPECT_EQ(stats.out,
            "table      translated  fuzzy  stale untranslated  unknown  refused\n"
            "death               1      0      1            1        1        0\n"
            "total               1      0      1            1        1        0\n");
}

TEST(TranslateCommand, AMalformedTranslationStopsTheBuildAtItsLine) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("deaths.txt"), "1\tOne.\nEND OF FILE\t");
  // The last string lacks its closing quote. The error points at the opening one: msgstr takes
  // columns 1 to 6, the space 7, the quote 8.
  xaltest::writeFile(dir.file("fr.po"), "msgctxt \"death 1 description\"\nmsgid \"One.\"\nmsgstr \"Un.\n");
  const RunResult built = xaledit({"build", "deaths.txt", "--translation", "fr.po", "-o", "fr"}, dir.path());
  EXPECT_EQ(built.exitStatus, 1);
  EXPECT_NE(built.err.find("fr.po:3:8: error: unterminated string: no closing quote on its line\n"), std::string::npos)
      << built.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("fr/xalDeath.dat")));
  // A translation file that does not exist gives 2, apart from the 1 that faulty contents give.
  EXPECT_EQ(xaledit({"build", "deaths.txt", "--translation", "none.po"}, dir.path()).exitStatus, 2);
}

TEST(TranslateCommand, TheTranslatorsWorkbookHoldsThePoFileWithoutLoss) {
  xaltest::TempDir dir;
  gameIn(dir);
  ASSERT_EQ(xaledit({"translate", "extract", "game", "-o", "game.pot"}, dir.path()).exitStatus, 0);
  // A file with a fuzzy message, its previous text, an obsolete one and a translator's comment.
  std::filesystem::copy_file(kFrench, dir.file("fr.po"));
  replaceIn(dir.file("game/deaths.txt"), "You do not wake up.", "You never wake up.");
  // Adds the translator's comment above the message's extracted comments. It must be in place
  // before the update below, which has to carry it over.
  replaceIn(dir.file("fr.po"), "#. field: name\n#. at most 79 bytes, no line break\n#: characters.txt:1\n",
            "# checked with the writers\n#. field: name\n#. at most 79 bytes, no line break\n#: characters.txt:1\n");
  ASSERT_EQ(xaledit({"translate", "extract", "game", "-o", "game.pot"}, dir.path()).exitStatus, 0);
  // Renaming a key in the template leaves the French message for "command NORTH data" without a
  // partner, so update makes it obsolete. This edit comes after the extraction, which would
  // otherwise overwrite it.
  replaceIn(dir.file("game.pot"), "msgctxt \"command NORTH data\"", "msgctxt \"command NORTH help\"");
  ASSERT_EQ(xaledit({"translate", "update", "fr.po", "game.pot"}, dir.path()).exitStatus, 0);
  const std::string po = xaltest::readFile(dir.file("fr.po"));
  // Makes sure the preparation worked: without an obsolete message in the file, the comparisons
  // below would pass without having tested one.
  ASSERT_NE(po.find("#~ msgctxt \"command NORTH data\""), std::string::npos);
  for (const char* form : {"fr.csv", "fr.xlsx", "fr.ods"}) {
    SCOPED_TRACE(form);
    const RunResult there = xaledit({"translate", "convert", "fr.po", "-o", form}, dir.path());
    ASSERT_EQ(there.exitStatus, 0) << there.err;
    // The result goes to a name of its own, so each form is converted from the same untouched
    // fr.po and compared with it byte for byte, comments and obsolete messages included.
    const RunResult back = xaledit({"translate", "convert", form, "-o", std::string(form) + ".po"}, dir.path());
    ASSERT_EQ(back.exitStatus, 0) << back.err;
    EXPECT_EQ(xaltest::readFile(dir.file(std::string(form) + ".po")), po);
    const RunResult built = xaledit({"build", "game", "--translation", form, "-o", "out"}, dir.path());
    EXPECT_EQ(built.exitStatus, 0) << built.err;
    // A finding in a table form is placed by its cell. A CSV file has no sheets, so the cell
    // follows the file name directly, while a workbook's cell is preceded by the sheet's name.
    const std::string cell = std::string(form) + (std::string(form) == "fr.csv" ? ":A80: " : ":translations!A80: ");
    EXPECT_NE(built.err.find(cell + "warning: the translation of \"death 12 description\" is fuzzy"), std::string::npos)
        << built.err;
  }
}

TEST(TranslateCommand, AWorkbookThatLibreOfficeSavedReadsBack) {
  xaltest::TempDir dir;
  std::filesystem::copy_file(kFrench, dir.file("fr.po"));
  ASSERT_EQ(xaledit({"translate", "convert", "fr.po", "-o", "fr.xlsx"}, dir.path()).exitStatus, 0);
  // The profile lies in the temporary folder, so this run neither uses the user's own settings nor
  // meets the lock of a LibreOffice that is already open. Converting to ods makes the workbook
  // pass through LibreOffice's reader and its writer before we read it back.
  const RunResult saved = xaltest::run("/usr/bin/soffice",
                                       {"-env:UserInstallation=file://" + dir.path() + "/profile", "--headless",
                                        "--convert-to", "ods", "--outdir", "office", "fr.xlsx"},
                                       dir.path());
  ASSERT_EQ(saved.exitStatus, 0) << saved.err;
  const RunResult back = xaledit({"translate", "convert", "office/fr.ods", "-o", "back.po"}, dir.path());
  ASSERT_EQ(back.exitStatus, 0) << back.err;
  EXPECT_EQ(xaltest::readFile(dir.file("back.po")), xaltest::readFile(dir.file("fr.po")));
}

// xaledit_add_tables(... TRANSLATIONS fr.po) in a game's own build, on the xaledit just built.
TEST(TranslateCommand, AGameBuildCompilesEachLanguageIntoItsFolderAndStopsOnAnError) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("deaths.txt"), "1\tYou drown.\n2\tYou fall.\nEND OF FILE\t");
  xaltest::writeFile(dir.file("fr.po"),
                     "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                     "msgctxt \"death 1 description\"\nmsgid \"You drown.\"\nmsgstr \"Vous vous noyez.\"\n\n"
                     "msgctxt \"death 2 description\"\nmsgid \"You fall.\"\nmsgstr \"Vous tombez.\"\n");
  // The project declares no languages, so CMake needs no compiler. The imported target gives the
  // table rules the path of the xaledit under test instead of an installed one.
  xaltest::writeFile(dir.file("CMakeLists.txt"),
                     "cmake_minimum_required(VERSION 3.25)\nproject(game NONE)\n"
                     "add_executable(XalEdit::xaledit IMPORTED)\n"
                     "set_target_properties(XalEdit::xaledit PROPERTIES IMPORTED_LOCATION " +
                         xaltest::tool("xaledit") + ")\ninclude(" + std::string(XAL_EXAMPLES_DIR) +
                         "/../cmake/XalEditTables.cmake)\n"
                         "xaledit_add_tables(TARGET tables SOURCES deaths.txt OUTPUT_DIR data TRANSLATIONS fr.po "
                         "WERROR)\n");
  const std::string cmake = "/usr/bin/cmake";
  ASSERT_EQ(xaltest::run(cmake, {"-S", ".", "-B", "out"}, dir.path()).exitStatus, 0);
  const RunResult built = xaltest::run(cmake, {"--build", "out"}, dir.path());
  ASSERT_EQ(built.exitStatus, 0) << built.out << built.err;
  // Each record is eight bytes, the text and a NUL: 8 + 10 + 1 for "You drown." and 8 + 9 + 1 for
  // "You fall." make 37. The length has to be given, because a string built from the literal alone
  // would end at its first NUL.
  EXPECT_EQ(xaltest::readFile(dir.file("out/data/xalDeath.dat")),
            std::string("\x01\0\0\x10\0\0\0\0You drown.\0\x02\0\0\x10\0\0\0\0You fall.\0", 37));
  const std::string french = xaltest::readFile(dir.file("out/data/fr/xalDeath.dat"));
  // The same sum for the French texts: 8 + 16 + 1 and 8 + 12 + 1 make 46. The records' leading
  // bytes are those of the English file, as a translation replaces nothing but the text.
  EXPECT_EQ(french, std::string("\x01\0\0\x10\0\0\0\0Vous vous noyez.\0\x02\0\0\x10\0\0\0\0Vous tombez.\0", 46));
  // A translation its record cannot hold fails the game's build; the French record file stays as it was.
  replaceIn(dir.file("fr.po"), "Vous tombez.", "Vous\\ttombez.\\n");
  const RunResult stopped = xaltest::run(cmake, {"--build", "out"}, dir.path());
  EXPECT_NE(stopped.exitStatus, 0);
  // The two outputs are searched together, because it is up to the build program behind CMake
  // which of them a failed command's messages end up in.
  EXPECT_NE((stopped.out + stopped.err).find("fr.po:10:22: error: a line break"), std::string::npos)
      << stopped.out << stopped.err;
  EXPECT_EQ(xaltest::readFile(dir.file("out/data/fr/xalDeath.dat")), french);
}

}  // namespace
