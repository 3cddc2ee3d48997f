// xaledit import, export, build and check on workbooks and exports, end to
// end: the tables import writes are the ones build compiles, export's
// workbooks import back byte for byte, and faults are named at their cells.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/workbooks.h"
#include "tests/support/xaledit.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/common/table_kind.h"
#include "tools/xaledit/sheet/container/zip_archive.h"
#include "tools/xaledit/sheet/formats/workbook_writers.h"

namespace {

const std::string kFixtures = std::string(XAL_XALEDIT_FIXTURES) + "/sheet";

using xaltest::xaledit;

std::string example(XalTableKind kind) {
  return std::string(XAL_EXAMPLES_DIR) + "/" + std::string(xal::table_kind::sourceFileName(kind));
}

// The record file that the kind's own compiler writes for `source`.
std::string compiled(XalTableKind kind, const std::string& source, const xaltest::TempDir& dir) {
  // Later calls with the same folder reuse this name, so the bytes are read back before another
  // kind's compiler writes over them. The file lies outside the data folder, apart from the
  // records that build wrote.
  const std::string record = dir.file("compiled.dat");
  xaltest::run(xaltest::tool(std::string(xal::table_kind::compilerName(kind))), {source, record}, dir.path());
  return xaltest::readFile(record);
}

// Follows the registry's order, so a kind added there joins the exports below without a change
// here.
std::vector<std::string> exampleTables() {
  std::vector<std::string> tables;
  for (const XalTableKind kind : xal::registry::kinds()) tables.push_back(example(kind));
  return tables;
}

// Build is handed the folder, not the workbook, so it has to find the one file inside and take all
// the kinds from its sheets. The expected bytes come from the separate compilers run on the
// example sources, which makes them the reference for build.
TEST(SheetCommand, AFolderHoldingOneWorkbookBuildsTheExamplesRecordFiles) {
  for (const char* format : {"ods", "xlsx"}) {
    SCOPED_TRACE(format);
    xaltest::TempDir dir;
    std::filesystem::create_directory(dir.file("game"));
    std::vector<std::string> args = {"export"};
    for (const std::string& table : exampleTables()) args.push_back(table);
    args.insert(args.end(), {"-o", std::string("game/game.") + format});
    const xaltest::RunResult exported = xaledit(args, dir.path());
    ASSERT_EQ(exported.exitStatus, 0) << exported.err;
    const xaltest::RunResult built = xaledit({"build", "game", "-o", "data"}, dir.path());
    EXPECT_EQ(built.exitStatus, 0) << built.err;
    // Standard error must be empty, not just the status 0: a warning or note about a workbook that
    // export itself wrote would be a failure.
    EXPECT_EQ(built.err, "");
    for (const XalTableKind kind : xal::registry::kinds()) {
      SCOPED_TRACE(xal::table_kind::word(kind));
      EXPECT_EQ(xaltest::readFile(dir.file("data/" + std::string(xal::table_kind::recordFileName(kind)))),
                compiled(kind, example(kind), dir));
    }
  }
}

// The extra column E earns a note, and a note leaves the exit status at 0. Check names the five
// files one by one, while build gets their folder; the paths in the messages are spelled as they
// were given on the command line.
TEST(SheetCommand, TheDesignersTrialExportChecksCleanAndBuildsTheExamples) {
  xaltest::TempDir dir;
  const std::string trial = kFixtures + "/trial";
  const xaltest::RunResult checked = xaledit({"check", trial + "/characters.csv", trial + "/talk.tsv",
                                              trial + "/clues.csv", trial + "/commands.csv", trial + "/deaths.csv"},
                                             dir.path());
  EXPECT_EQ(checked.exitStatus, 0);
  EXPECT_EQ(checked.err,
            trial + "/characters.csv:E1: note: column E is not part of the character table and is left out\n");
  const xaltest::RunResult built = xaledit({"build", trial, "-o", "data"}, dir.path());
  EXPECT_EQ(built.exitStatus, 0) << built.err;
  for (const XalTableKind kind : xal::registry::kinds()) {
    SCOPED_TRACE(xal::table_kind::word(kind));
    EXPECT_EQ(xaltest::readFile(dir.file("data/" + std::string(xal::table_kind::recordFileName(kind)))),
              compiled(kind, example(kind), dir));
  }
}

// Import and build run separately on the same two sheets and are then tied together: the imported
// table must equal the example source, and that table put through its own compiler must equal the
// record file build made directly.
TEST(SheetCommand, ImportWritesTheTablesThatBuildCompiles) {
  xaltest::TempDir dir;
  const std::string trial = kFixtures + "/trial";
  ASSERT_EQ(xaledit({"import", trial + "/talk.tsv", trial + "/characters.csv", "-o", "tables"}, dir.path()).exitStatus,
            0);
  ASSERT_EQ(xaledit({"build", trial + "/talk.tsv", trial + "/characters.csv", "-o", "data"}, dir.path()).exitStatus, 0);
  for (const XalTableKind kind : {XAL_TABLE_TALK, XAL_TABLE_CHARACTER}) {
    const std::string table = dir.file("tables/" + std::string(xal::table_kind::sourceFileName(kind)));
    EXPECT_EQ(xaltest::readFile(table), xaltest::readFile(example(kind)));
    EXPECT_EQ(compiled(kind, table, dir),
              xaltest::readFile(dir.file("data/" + std::string(xal::table_kind::recordFileName(kind)))));
  }
}

TEST(SheetCommand, ExportThenImportGivesTheExamplesBackByteForByte) {
  for (const char* format : {"ods", "xlsx"}) {
    SCOPED_TRACE(format);
    xaltest::TempDir dir;
    std::vector<std::string> args = {"export"};
    for (const std::string& table : exampleTables()) args.push_back(table);
    args.insert(args.end(), {"-o", std::string("game.") + format});
    ASSERT_EQ(xaledit(args, dir.path()).exitStatus, 0);
    ASSERT_EQ(xaledit({"import", std::string("game.") + format, "-o", "back"}, dir.path()).exitStatus, 0);
    for (const XalTableKind kind : xal::registry::kinds()) {
      EXPECT_EQ(xaltest::readFile(dir.file("back/" + std::string(xal::table_kind::sourceFileName(kind)))),
                xaltest::readFile(example(kind)))
          << xal::table_kind::word(kind);
    }
  }
  // A CSV file holds one table, so the kinds go through one at a time, unlike the workbooks above
  // that carry them all.
  for (const XalTableKind kind : xal::registry::kinds()) {
    xaltest::TempDir dir;
    // Swaps the last three characters of the name, so talk.txt becomes talk.csv. The stem has to
    // stay, because import gets no --kind here and a CSV file has no sheet name that could tell
    // the table.
    const std::string csv = std::string(xal::table_kind::sourceFileName(kind))
                                .replace(std::string(xal::table_kind::sourceFileName(kind)).size() - 3, 3, "csv");
    ASSERT_EQ(xaledit({"export", example(kind), "-o", csv}, dir.path()).exitStatus, 0);
    ASSERT_EQ(xaledit({"import", csv, "-o", "back"}, dir.path()).exitStatus, 0);
    EXPECT_EQ(xaltest::readFile(dir.file("back/" + std::string(xal::table_kind::sourceFileName(kind)))),
              xaltest::readFile(example(kind)))
        << csv;
  }
}

// --- generated tables ---

// Texts that stress a sheet's reading: blanks where formats drop or collapse
// them, quotes, commas, markup, escapes, numbers that would not show as
// themselves, line breaks and non-ASCII letters.
class TextMaker {
 public:
  // A fixed seed repeats the same draws from run to run with the same standard library, so a
  // failing table can be made again.
  explicit TextMaker(unsigned seed) : random_(seed) {}

  // Here longest counts pieces, not bytes: text(4, false) joins one to four of them, so the result
  // is never empty. A line break goes in front of a piece with a chance of one in eight, so it may
  // open the text but cannot end it. No piece holds a tab, which would split the field.
  std::string text(size_t longest, bool lineBreaks) {
    static const char* const kPieces[] = {"a",           "Word", " ",  "  ", ",",   "\"",   "&", "<b>", "_x0041_",
                                          "caf\xC3\xA9", "007",  "12", "-3", "1.5", "=1+1", "'", ";",   "\xE2\x82\xAC"};
    std::string out;
    const size_t pieces = pick(longest) + 1;
    for (size_t i = 0; i < pieces; ++i) {
      if (lineBreaks && pick(8) == 0) out += "\n";
      out += kPieces[pick(std::size(kPieces))];
    }
    return out == "END OF FILE" ? "x" : out;
  }

  // Mixes words in several letter cases with numbers, because a numeric identifier changes which
  // fields follow it in talk and clue rows. Forms such as 007 and -1 must come back as typed and
  // not as a normalized number.
  std::string identifier() {
    static const char* const kWords[] = {"HELLO", "goodbye", "PERPITEM", "ALAQUA",     "GO", "Wait",
                                         "0",     "1",       "17",       "2147680259", "-1", "007"};
    return kWords[pick(std::size(kWords))];
  }

  // One to four identifiers, each followed by a comma, the last one too: for example "GO,17,". The
  // trailing comma is part of the field and has to survive the trip through a sheet.
  std::string list() {
    std::string out;
    const size_t items = pick(4) + 1;
    for (size_t i = 0; i < items; ++i) out += identifier() + ",";
    return out;
  }

  // Draws from 0 to count - 1, both included. The count must be at least 1, since 0 - 1 would wrap
  // round to the largest size_t. Each call moves the shared generator on, so adding or dropping a
  // draw changes all that is generated after it.
  size_t pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random_); }

 private:
  std::mt19937 random_;
};

// Makes 40 entries in the source form of the kind. The order in which the + operands draw their
// texts is left to the compiler, so the contents may differ between compilers; the test compares
// with the file it wrote, not with a stored text.
std::string generatedTable(XalTableKind kind, TextMaker* maker) {
  std::string table;
  for (int entry = 0; entry < 40; ++entry) {
    const std::string id = maker->identifier();
    // A numbered talk or clue entry has no sequence number field, and writing one would shift the
    // fields after it. So 17 may give "17, GO, -1, text" and HELLO gives "HELLO, 4, GO, -1, text",
    // with tabs for the commas. The identifier 0 takes a sequence number as a word does.
    const bool numbered = id != "0" && (id[0] == '-' || (id[0] >= '0' && id[0] <= '9'));  // its number value is not 0
    switch (kind) {
      case XAL_TABLE_CHARACTER:
        // This is the one kind generated with line breaks, and just in its third field. In the
        // death and clue tables a line break in the text is an error, as the tests on faults show.
        table += id + "\t" + maker->text(4, false) + "\t" + maker->text(12, true) + "\t" + maker->list() + "\n";
        break;
      case XAL_TABLE_TALK:
        table += id + (numbered ? "" : "\t" + std::to_string(maker->pick(9))) + "\t" + maker->identifier() + "\t" +
                 maker->identifier() + "\t" + maker->text(12, false) + "\n";
        break;
      case XAL_TABLE_CLUE:
        table += id + (numbered ? "" : "\t" + std::to_string(maker->pick(9))) + "\t" + maker->list() + "\t" +
                 maker->text(12, false) + "\n";
        break;
      case XAL_TABLE_COMMAND:
        table += id + "\t" + maker->text(12, false) + "\n";
        break;
      default:
        // Deaths are numbered 1 to 40 in place of drawn identifiers, because the death compiler
        // stops at an entry whose number is none.
        table += std::to_string(entry + 1) + "\t" + maker->text(12, false) + "\n";
        break;
    }
  }
  // The closing line is spelled with its tab exactly as import writes it; without that the byte
  // comparison would fail at the end of the table.
  return table + "END OF FILE\t\n";
}

TEST(SheetCommand, GeneratedTablesSurviveExportAndImport) {
  // The maker lives outside the loop, so its state runs on and each of the three rounds tests
  // different tables.
  TextMaker maker(20261225);
  for (int round = 0; round < 3; ++round) {
    xaltest::TempDir dir;
    std::vector<std::string> args = {"export"};
    for (const XalTableKind kind : xal::registry::kinds()) {
      const std::string name(xal::table_kind::sourceFileName(kind));
      xaltest::writeFile(dir.file(name), generatedTable(kind, &maker));
      args.push_back(name);
    }
    for (const char* workbook : {"game.ods", "game.xlsx"}) {
      SCOPED_TRACE(workbook);
      // The table names are copied for each workbook, so that the -o of the first does not pile up
      // in the arguments of the second.
      std::vector<std::string> exportArgs = args;
      exportArgs.insert(exportArgs.end(), {"-o", workbook});
      const xaltest::RunResult exported = xaledit(exportArgs, dir.path());
      ASSERT_EQ(exported.exitStatus, 0) << exported.err;
      const xaltest::RunResult imported = xaledit({"import", workbook, "-o", "back"}, dir.path());
      ASSERT_EQ(imported.exitStatus, 0) << imported.err;
      for (const XalTableKind kind : xal::registry::kinds()) {
        const std::string name(xal::table_kind::sourceFileName(kind));
        EXPECT_EQ(xaltest::readFile(dir.file("back/" + name)), xaltest::readFile(dir.file(name))) << name;
      }
    }
    // CSV is tried with the generated talk table, imported into a folder of its own so that the
    // result cannot be a file left by the workbook imports.
    const xaltest::RunResult csv = xaledit({"export", "talk.txt", "-o", "talk.csv"}, dir.path());
    ASSERT_EQ(csv.exitStatus, 0) << csv.err;
    ASSERT_EQ(xaledit({"import", "talk.csv", "-o", "csv"}, dir.path()).exitStatus, 0);
    EXPECT_EQ(xaltest::readFile(dir.file("csv/talk.txt")), xaltest::readFile(dir.file("talk.txt")));
  }
}

// --- faults ---

TEST(SheetCommand, CheckNamesTheCellOfEachDiagnostic) {
  xaltest::TempDir dir;
  // The header takes row 1 and HELLO row 2, so the misspelt HELO stands in A3. An unknown keyword
  // is just a warning, hence the exit status 0, and the JSON form of the diagnostic goes to
  // standard error as well.
  xaltest::writeFile(dir.file("talk.csv"),
                     "Identifier,Sequence Number,First Reference,Second Reference,Details\n"
                     "HELLO,1,ALAQUA,0,Hi.\nHELO,2,ALAQUA,0,Typo.\n");
  const xaltest::RunResult checked = xaledit({"check", "talk.csv"}, dir.path());
  EXPECT_EQ(checked.exitStatus, 0);
  EXPECT_NE(checked.err.find("talk.csv:A3: warning: 'HELO' in the identifier is no keyword"), std::string::npos)
      << checked.err;
  const xaltest::RunResult json = xaledit({"check", "--diagnostics-format=json", "talk.csv"}, dir.path());
  EXPECT_NE(json.err.find("{\"file\":\"talk.csv\",\"cell\":\"A3\",\"level\":\"warning\",\"name\":\"unknown-keyword\""),
            std::string::npos)
      << json.err;
}

TEST(SheetCommand, ACellATableCannotHoldStopsImportBuildAndCheck) {
  xaltest::TempDir dir;
  // There is no header, so the first line is already row 1. The quoted field runs over two lines
  // of the file yet is one cell, and the fault is placed by its sheet row, B2, not by its line.
  xaltest::writeFile(dir.file("deaths.csv"), "1,You fall.\n2,\"two\nlines\"\n");
  // The three commands must give this same message. Import and build then add a line naming the
  // output they did not write; check writes no output and adds nothing.
  const std::string error =
      "deaths.csv:B2: error: the description holds a line break, which would end the line in "
      "the middle of the field\n";
  const xaltest::RunResult imported = xaledit({"import", "deaths.csv", "-o", "out"}, dir.path());
  EXPECT_EQ(imported.exitStatus, 1);
  EXPECT_EQ(imported.err, error + "xaledit import: deaths.csv: error: 1 error; out/deaths.txt not written\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out/deaths.txt")));
  const xaltest::RunResult built = xaledit({"build", "deaths.csv", "-o", "out"}, dir.path());
  EXPECT_EQ(built.exitStatus, 1);
  EXPECT_EQ(built.err,
            error + "xaledit build: deaths.csv: error: 1 cell it cannot hold; out/xalDeath.dat not written\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("out/xalDeath.dat")));
  const xaltest::RunResult checked = xaledit({"check", "deaths.csv"}, dir.path());
  EXPECT_EQ(checked.exitStatus, 1);
  EXPECT_EQ(checked.err, error);
}

TEST(SheetCommand, BadWorkbooksAreUnreadableWithAReason) {
  xaltest::TempDir dir;
  // The space after \x04 ends the hex escape; a hex digit there would be taken into it. The file
  // opens like a zip but has no directory at its end, and that is the reason reported.
  xaltest::writeFile(dir.file("talk.ods"), "PK\x03\x04 but nothing else");
  xaltest::writeFile(dir.file("clues.xlsx"),
                     std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'));
  const xaltest::RunResult corrupt = xaledit({"import", "talk.ods"}, dir.path());
  // Status 2 marks a workbook that cannot be read at all, against status 1 in the test before,
  // where the file was read but one of its cells was refused.
  EXPECT_EQ(corrupt.exitStatus, 2);
  EXPECT_EQ(corrupt.err,
            "xaledit import: talk.ods: error: it is not a zip file, or it is cut short (no zip directory "
            "at its end)\n");
  const xaltest::RunResult encrypted = xaledit({"build", "clues.xlsx"}, dir.path());
  EXPECT_EQ(encrypted.exitStatus, 2);
  EXPECT_NE(encrypted.err.find("clues.xlsx: error: it is encrypted (saved with a password)"), std::string::npos)
      << encrypted.err;
  // The size is 268435456 bytes plus one, the first size past the 256 MB limit. The start of the
  // file is still the broken zip from above, so the size must be judged before the contents for
  // this message to appear.
  std::filesystem::resize_file(dir.file("talk.ods"), (uint64_t{256} << 20) + 1);  // sparse: nothing is read
  const xaltest::RunResult huge = xaledit({"check", "talk.ods"}, dir.path());
  EXPECT_EQ(huge.exitStatus, 2);
  EXPECT_NE(huge.err.find("larger than 256 MB"), std::string::npos) << huge.err;
}

// A workbook whose content.xml is `inflated` bytes of zeros that its directory
// says are `claimed` bytes.
std::string zipBomb(size_t inflated, uint32_t claimed) {
  std::string bytes;
  {
    const std::vector<XalZipPart> parts = {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
                                           {"content.xml", std::string(inflated, '\0'), false}};
    EXPECT_TRUE(xal::zip_archive::write(parts, &bytes));
  }  // the zeros are freed before any child is started
  // The last central directory header is the one for content.xml, the second part written. Its
  // uncompressed size is the four bytes at offset 24, lowest first, so a claim of 4096 is stored
  // as 00 10 00 00. The compressed data stays as it was, so inflating it gives more than the
  // directory says.
  const size_t central = bytes.rfind(std::string("PK\x01\x02", 4));
  for (int i = 0; i < 4; ++i) bytes[central + 24 + i] = static_cast<char>((claimed >> (8 * i)) & 0xFF);
  return bytes;
}

TEST(SheetCommand, AZipBombIsRefusedWithoutBeingInflated) {
  // The part inflates to 192 MB but claims 4096 bytes, so a reader that believes the claim and one
  // that inflates to the end are both caught.
  const size_t inflated = size_t{192} << 20;
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.ods"), zipBomb(inflated, 4096));
  const xaltest::RunResult bomb = xaledit({"import", "talk.ods"}, dir.path());
  EXPECT_EQ(bomb.exitStatus, 2);
  EXPECT_NE(bomb.err.find("zip bomb"), std::string::npos) << bomb.err;
  // Against a run on a small table from the same process state: the child's peak counts the parent's too.
  xaltest::writeFile(dir.file("deaths.csv"), "1,You fall.\n");
  const xaltest::RunResult small = xaledit({"import", "deaths.csv"}, dir.path());
  ASSERT_EQ(small.exitStatus, 0) << small.err;
  // The difference can come out negative, so it stays signed and the bound is cast to long;
  // compared as unsigned, a negative value would look huge. The bound is a quarter of the zeros,
  // 48 MB, which leaves room for noise but not for the whole part.
  const long extra = (bomb.peakKilobytes - small.peakKilobytes) * 1024;
  EXPECT_LT(extra, static_cast<long>(inflated / 4)) << "it stopped long before the end";
}

TEST(SheetCommand, ExportRefusesATableASheetCannotHoldAndWritesNothing) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.txt"), "HELLO\t1\tALAQUA\t0\tdetails\twith a tab\nEND OF FILE\t\n");
  const xaltest::RunResult exported = xaledit({"export", "talk.txt", "-o", "game.ods"}, dir.path());
  EXPECT_EQ(exported.exitStatus, 1);
  EXPECT_EQ(exported.err,
            "xaledit export: talk.txt: error: its entry in sheet row 2 cannot stand in a cell: the "
            "details holds a tab, which would split the field in two\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("game.ods")));
  xaltest::writeFile(dir.file("deaths.txt"), "1\tcut short");
  EXPECT_EQ(xaledit({"export", "deaths.txt", "-o", "game.xlsx"}, dir.path()).exitStatus, 1);
  // Two tables cannot share one CSV file. That is refused with status 2 although both tables were
  // refused with status 1 just above, which tells a wrong request from a wrong table.
  EXPECT_EQ(xaledit({"export", "talk.txt", "deaths.txt", "-o", "two.csv"}, dir.path()).exitStatus, 2);
}

// Export reads a table as its compiler does, by hearing its parse: where the
// compiler reads an entry, the sheet has a row; where it stops, so does export.
TEST(SheetCommand, ExportReadsATableAsItsCompilerDoes) {
  struct Case {
    const char* name;
    const char* file;
    std::string table;
    int status;
    std::string message;  // on standard error, when refused
  };
  const Case cases[] = {
      {"a word that is no keyword is still a field", "talk.txt", "NOSUCHWORD\t1\tNOBODY\t0\tHi.\nEND OF FILE\t\n", 0,
       ""},
      {"a numeric identifier reads no sequence number", "talk.txt", "2147680259\tALAQUA\t0\tOh!\nEND OF FILE\t\n", 0,
       ""},
      {"no END OF FILE line: the table ends with its last entry", "deaths.txt", "1\tYou fall.\n2\tYou drown.\n", 0, ""},
      {"CR LF line ends and what follows the END OF FILE line", "deaths.txt",
       "1\tYou fall.\r\nEND OF FILE\tnotes after the end\n", 0, ""},
      {"a death number that is none stops the compiler there", "deaths.txt", "1\tA\nX\tB\nEND OF FILE\t\n", 1,
       "xaledit export: deaths.txt: error: line 2: its compiler stops reading in this entry (error in file, it "
       "wasn't written correctly)\n"},
      {"a table cut short", "deaths.txt", "1\tcut short", 1,
       "xaledit export: deaths.txt: error: line 1: the table ends inside this entry\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file(c.file), c.table);
    const xaltest::RunResult exported = xaledit({"export", c.file, "-o", "out.csv"}, dir.path());
    EXPECT_EQ(exported.exitStatus, c.status) << exported.err;
    // A refused table has nothing to import, so its case ends once the message is matched in full.
    if (c.status != 0) {
      EXPECT_EQ(exported.err, c.message);
      continue;
    }
    // The name out.csv does not tell the kind, so it is passed. The first letter is enough because
    // the cases use talk.txt and deaths.txt and no other file; a case for a further kind would
    // need more here. Just the status is checked, as the byte comparisons are made in the
    // round-trip tests.
    const xaltest::RunResult imported =
        xaledit({"import", "out.csv", "--kind", c.file[0] == 't' ? "talk" : "death", "-o", "back"}, dir.path());
    EXPECT_EQ(imported.exitStatus, 0) << imported.err;
  }
}

// The small hostile workbooks that used to take all memory and abort: each
// is refused at the cell or part past a limit, quickly and in little memory.
TEST(SheetCommand, SmallWorkbooksThatWouldMakeHugeSheetsAreRefusedNamingWhere) {
  // This is 1048577 letters, one more than a cell may hold, so the case sits exactly at the edge
  // of the limit.
  const std::string hugeShared = "<si><t>" + std::string((size_t{1} << 20) + 1, 'y') + "</t></si>";
  std::string manySheets;  // 50 sheets that are one part
  std::vector<std::string> oneTarget(50, "worksheets/sheet1.xml");
  // The first two cases are tiny files with huge repeat counts. The first asks for 4294967295
  // blanks in one cell. The second asks for 1048575 rows of 16384 columns, about 17 thousand
  // million cells against a limit of 16777216, so the limits have to be applied while repeats are
  // counted, before the cells are made.
  const struct {
    const char* name;
    const char* file;
    std::string bytes;
    std::string words;
  } cases[] = {
      {"a blank repeated four thousand million times", "deaths.ods",
       xaltest::odsOf("<table:table-row><table:table-cell><text:p>a<text:s text:c=\"4294967295\"/></text:p>"
                      "</table:table-cell></table:table-row>"),
       "deaths.ods: error: sheet deaths, cell A1: a text of more than 1048576 bytes, more than a cell may hold"},
      {"a long cell over every row and column", "deaths.ods",
       xaltest::odsOf("<table:table-row table:number-rows-repeated=\"1048575\"><table:table-cell "
                      "table:number-columns-repeated=\"16384\"><text:p>" +
                      std::string(100000, 'x') + "</text:p></table:table-cell></table:table-row>"),
       "deaths.ods: error: it holds more than 16777216 cells"},
      {"a shared string longer than any cell", "deaths.xlsx",
       xaltest::xlsxOf({"<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>"}, hugeShared),
       "its shared string 0 is longer than the 1048576 bytes a cell may hold"},
      {"fifty sheets that are one part", "game.xlsx",
       xaltest::xlsxOf({"<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"}, "", oneTarget),
       "sheets 'deaths' and 'sheet2' are both its part xl/worksheets/sheet1.xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file(c.file), c.bytes);
    xaltest::ChildOptions options;
    // The time limit turns a reader that goes on expanding into a failed test instead of a hung
    // one.
    options.timeoutSeconds = 60;
    const xaltest::RunResult imported = xaledit({"import", c.file, "-o", "out"}, dir.path(), options);
    EXPECT_EQ(imported.exitStatus, 2) << imported.err;
    EXPECT_NE(imported.err.find(c.words), std::string::npos) << imported.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/deaths.txt")));
    EXPECT_LT(imported.peakKilobytes, 400L * 1024) << "it stopped at the limit, not at the end of memory";
  }
}

// A talk sheet named "dialogue" and a merged description: the build goes on,
// with a warning at each that says what the table gets.
TEST(SheetCommand, ASheetForNoTableAndAMergedRangeAreWarnedAt) {
  xaltest::TempDir dir;
  // The merge covers B1 and B2, but just B1 holds the text and B2 is a covered cell. The build
  // takes it as empty, so row 2 gets an empty description rather than a copy of 'You fall.', and
  // the warning spells out both results.
  xaltest::writeFile(dir.file("deaths.ods"),
                     xaltest::odsOf("<table:table-row><table:table-cell><text:p>1</text:p></table:table-cell>"
                                    "<table:table-cell table:number-rows-spanned=\"2\"><text:p>You fall.</text:p>"
                                    "</table:table-cell></table:table-row><table:table-row><table:table-cell>"
                                    "<text:p>2</text:p></table:table-cell><table:covered-table-cell/>"
                                    "</table:table-row>"));
  const xaltest::RunResult built = xaledit({"build", "deaths.ods", "-o", "out"}, dir.path());
  EXPECT_EQ(built.exitStatus, 0) << built.err;
  EXPECT_NE(built.err.find("deaths.ods:deaths!B1: warning: cells B1:B2 are merged and show 'You fall.' across them, "
                           "but each row takes only its own cell: B1 gives row 1 the description 'You fall.'; B2 "
                           "gives row 2 an empty description (unmerge them and type each row's value)"),
            std::string::npos)
      << built.err;
  // One sheet is named for a table and the other is not, so the warning can name the stray sheet
  // together with the four tables that have none.
  const XalSheet characters{"characters", {{0, 0, XAL_CELL_TEXT, "ALAQUA"}, {0, 1, XAL_CELL_TEXT, "Alaqua"}}};
  const XalSheet dialogue{"dialogue", {{0, 0, XAL_CELL_TEXT, "HELLO"}, {0, 1, XAL_CELL_TEXT, "1"}}};
  std::string game;
  std::vector<XalWriteFault> faults;
  ASSERT_TRUE(xal::sheet::writeWorkbook({characters, dialogue}, XAL_SHEET_FILE_ODS, &game, &faults));
  xaltest::writeFile(dir.file("game.ods"), game);
  const xaltest::RunResult checked = xaledit({"check", "game.ods"}, dir.path());
  EXPECT_NE(checked.err.find("game.ods: warning: sheet 'dialogue' is named for no table and is left out, while the "
                             "workbook has no sheet for talk, clues, commands and deaths: a sheet holds a table when "
                             "it is named for it: characters, talk, clues, commands or deaths"),
            std::string::npos)
      << checked.err;
}

// --- workbooks from a real spreadsheet program ---

std::string soffice() {
  const char* path = std::getenv("PATH");
  // An unset PATH is treated as empty, because a string_view must not be made from a null pointer.
  // With "/a:/b" the loop tries /a/soffice, drops three characters and tries /b/soffice; the last
  // entry has no colon and ends the loop. An empty result means not found, and the callers skip
  // their test on it.
  for (std::string_view rest = path != nullptr ? path : ""; !rest.empty();) {
    const size_t colon = rest.find(':');
    const std::string candidate = std::string(rest.substr(0, colon)) + "/soffice";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

// The office fixtures converted to `format` by soffice, in `dir`.
bool convertFixtures(const xaltest::TempDir& dir, const std::string& format) {
  // The profile inside the test's folder keeps the run apart from the user's own LibreOffice
  // settings and from an instance that is already open.
  std::vector<std::string> args = {"-env:UserInstallation=file://" + dir.file("profile"),
                                   "--headless",
                                   "--convert-to",
                                   format,
                                   "--outdir",
                                   dir.path()};
  for (const char* name : {"talk.csv", "characters.csv", "deaths.csv", "clues.csv"}) {
    args.push_back(kFixtures + "/office/" + name);
  }
  xaltest::ChildOptions options;
  options.timeoutSeconds = 240;
  xaltest::run(soffice(), args, dir.path(), options);
  // Success is judged by the workbook of the last file in the list, not by the exit status. If the
  // list changes, this name has to follow its last entry.
  return std::filesystem::exists(dir.file("clues." + format));
}

// `file` converted by soffice to `format` (a filter's options allowed), in `dir`.
void convertOne(const xaltest::TempDir& dir, const std::string& file, const std::string& format) {
  // Nothing is returned, so a caller has to look for the output file itself. The generous time
  // covers a first start, when LibreOffice still has to set up its new profile.
  xaltest::ChildOptions options;
  options.timeoutSeconds = 240;
  xaltest::run(soffice(),
               {"-env:UserInstallation=file://" + dir.file("profile"), "--headless", "--convert-to", format, "--outdir",
                dir.path(), file},
               dir.path(), options);
}

// Dates, times, percents, fixed decimals, thousands separators, a text
// format, and a description of paragraphs whose blanks LibreOffice writes as
// they stand: the .ods and .xlsx that LibreOffice saves, and its CSV of what
// the cells show, import as the same table.
TEST(SheetOffice, FormattedNumbersAndBlanksImportAsLibreOfficeShowsThem) {
  if (soffice().empty()) GTEST_SKIP() << "soffice is not installed (apt-get install libreoffice-calc-nogui)";
  xaltest::TempDir dir;
  const std::string source = kFixtures + "/office/values.fods";
  convertOne(dir, source, "ods");
  convertOne(dir, source, "xlsx");
  // The CSV is made from the converted values.xlsx, so that conversion has to come first, and a
  // failure in it shows up as a missing values.csv.
  convertOne(dir, dir.file("values.xlsx"), "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true");
  ASSERT_TRUE(std::filesystem::exists(dir.file("values.csv")));
  // The workbooks name their table by the sheet inside, but a CSV file has just its file name, so
  // it must be called characters for import to know the table.
  std::filesystem::rename(dir.file("values.csv"), dir.file("characters.csv"));
  const std::string expected = xaltest::readFile(kFixtures + "/office/values.txt");
  for (const std::string file : {"values.ods", "values.xlsx", "characters.csv"}) {
    SCOPED_TRACE(file);
    // Each source gets an output folder of its own, so a table left by an earlier import cannot
    // stand in for a missing one.
    const xaltest::RunResult imported = xaledit({"import", file, "-o", "out-" + file}, dir.path());
    EXPECT_EQ(imported.exitStatus, 0) << imported.err;
    EXPECT_EQ(xaltest::readFile(dir.file("out-" + file + "/characters.txt")), expected);
  }
}

TEST(SheetOffice, RealWorkbooksImportAsTheIntendedTables) {
  const std::string program = soffice();
  if (program.empty()) GTEST_SKIP() << "soffice is not installed (apt-get install libreoffice-calc-nogui)";
  for (const std::string format : {"ods", "xlsx"}) {
    SCOPED_TRACE(format);
    xaltest::TempDir dir;
    ASSERT_TRUE(convertFixtures(dir, format));
    for (const char* table : {"talk", "characters"}) {
      const xaltest::RunResult imported =
          xaledit({"import", std::string(table) + "." + format, "-o", "out"}, dir.path());
      EXPECT_EQ(imported.exitStatus, 0) << imported.err;
      EXPECT_EQ(xaltest::readFile(dir.file("out/" + std::string(table) + ".txt")),
                xaltest::readFile(kFixtures + "/office/" + table + ".txt"));
    }
    // The comparison is with the whole of standard error, so the extra column F gives this one
    // note and the real workbook may raise nothing else.
    const xaltest::RunResult talkNote = xaledit({"check", "talk." + format}, dir.path());
    EXPECT_EQ(talkNote.err,
              "talk." + format + ":talk!F1: note: column F is not part of the talk table and is left out\n");
    // These two fixtures are meant to fail. An END OF FILE row with entries after it, as sorting a
    // sheet can leave, is refused at A4, and a line break in a clue's details is refused at D2,
    // both with status 1.
    const xaltest::RunResult sorted = xaledit({"import", "deaths." + format, "-o", "out"}, dir.path());
    EXPECT_EQ(sorted.exitStatus, 1);
    EXPECT_NE(sorted.err.find("deaths." + format + ":deaths!A4: error: an END OF FILE row inside the sheet"),
              std::string::npos)
        << sorted.err;
    const xaltest::RunResult broken = xaledit({"build", "clues." + format, "-o", "out"}, dir.path());
    EXPECT_EQ(broken.exitStatus, 1);
    EXPECT_NE(broken.err.find("clues." + format + ":clues!D2: error: the details holds a line break"),
              std::string::npos)
        << broken.err;
  }
}

}  // namespace
