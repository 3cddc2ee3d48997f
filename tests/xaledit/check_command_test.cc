// xaledit check as a program: its command line, exit status, and what it
// writes where.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/xaledit.h"
#include "tests/xaledit/check_support.h"

namespace {

using xaltest::xaledit;

// One run of xaledit and the exit status it must give. The cases show three: 0 for a check without
// errors, even with warnings; 1 for a table with an error, or with a warning under --werror; 2
// when the command line is wrong, the kind is unknown or the file cannot be read as a table.
struct StatusCase {
  const char* what;
  std::vector<std::string> args;
  int status;
};

TEST(CheckCommand, ExitStatus) {
  xaltest::TempDir dir;
  // The fixture is copied under the name talk.txt, so that the cases can leave out --kind and have
  // the kind told by the file name.
  xaltest::writeFile(dir.file("talk.txt"), xaltest::readFile(xalcheck::fixture("talk/unknown_keyword.txt")));
  // The row numbered 0 is what fails to compile: table.txt below has the same rows without it and
  // passes as a death table.
  xaltest::writeFile(dir.file("deaths.txt"), "3\tDrowned.\n0\tLost.\nEND OF FILE\t");
  // A sound table under a name that tells no kind, so its status turns on --kind alone: 0 with
  // death, 2 without the option or with a word that is no kind.
  xaltest::writeFile(dir.file("table.txt"), "3\tDrowned.\nEND OF FILE\t");
  const std::string examples = XAL_EXAMPLES_DIR;
  const StatusCase cases[] = {
      {"a clean table", {"check", examples + "/talk.txt"}, 0},
      {"every example at once",
       {"check", examples + "/characters.txt", examples + "/talk.txt", examples + "/clues.txt",
        examples + "/commands.txt", examples + "/deaths.txt"},
       0},
      {"a warning", {"check", "talk.txt"}, 0},
      {"a warning under --werror", {"check", "--werror", "talk.txt"}, 1},
      {"a warning under -Werror", {"check", "-Werror", "talk.txt"}, 1},
      {"a warning turned off under --werror", {"check", "--werror", "-Wno-unknown-keyword", "talk.txt"}, 0},
      {"a compile error", {"check", "deaths.txt"}, 1},
      {"a kind given", {"check", "--kind", "death", "table.txt"}, 0},
      {"a kind that no name tells", {"check", "table.txt"}, 2},
      {"a kind that does not exist", {"check", "--kind", "room", "table.txt"}, 2},
      {"a missing file", {"check", "missing/talk.txt"}, 2},
      {"a folder", {"check", "--kind", "talk", "."}, 2},
      {"no file", {"check"}, 2},
      {"an unknown option", {"check", "--frobnicate", "talk.txt"}, 2},
      {"an unknown warning", {"check", "-Wno-such-thing", "talk.txt"}, 2},
      {"an unknown output form", {"check", "--diagnostics-format=xml", "talk.txt"}, 2},
      {"the list of warnings", {"check", "-W"}, 0},
      {"help", {"check", "--help"}, 0},
  };
  for (const StatusCase& c : cases) {
    // Runs in the temporary folder, where the bare names in the cases are found. The examples are
    // given by their full folder instead.
    const xaltest::RunResult result = xaledit(c.args, dir.path());
    EXPECT_EQ(result.exitStatus, c.status) << c.what << "\n" << result.out << result.err;
  }
}

TEST(CheckCommand, DiagnosticsGoToStandardErrorWithoutColourWhenNotATerminal) {
  // Gives the kind joined by an equals sign, where the status cases give it as a separate
  // argument: both forms must work.
  const xaltest::RunResult result = xaledit({"check", "--kind=talk", xalcheck::fixture("talk/unknown_keyword.txt")});
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("talk/unknown_keyword.txt:2:1: warning: "), std::string::npos) << result.err;
  // The escape character starts a terminal's colour sequences, so its absence shows that the
  // output is plain.
  EXPECT_EQ(result.err.find('\033'), std::string::npos);
}

TEST(CheckCommand, TheListNamesEveryWarningOnceAndHelpTellsTheConventions) {
  // Written out here, not taken from the checker: a warning lost, renamed or
  // listed twice shows.
  const std::vector<std::string> expected = {
      "byte-order-mark", "unknown-keyword", "keyword-space", "blank-line", "field-across-lines", "missing-fields",
      "leading-tab", "talk-sequence-number", "extra-fields", "list-space", "list-missing-comma", "negative-number",
      "number-wraps", "thousands-separator", "exponent", "hex-number", "death-kind-overflow", "quoted-field",
      "header-row", "quoted-line-break", "sentinel-in-field", "sentinel-spelling", "invalid-utf8",
      "duplicate-identifier", "after-sentinel", "unknown-reference", "list-item-words", "entry-after-sentinel",
      "text-after-number", "missing-class", "wrong-class", "unchecked-references", "cr-line-ends", "nul-byte",
      // with --translation
      "untranslated", "fuzzy-translation", "stale-translation", "unknown-key", "translation-spaces", "translation-tab",
      "translation-line-ends"};
  const xaltest::RunResult list = xaledit({"check", "-W"});
  std::vector<std::string> listed;
  // Takes the list apart line by line. If the last line has no line feed, `end` is npos: substr
  // then takes the rest, and setting `start` to the size ends the loop.
  for (size_t start = 0; start < list.out.size();) {
    const size_t end = list.out.find('\n', start);
    const std::string line = list.out.substr(start, end - start);
    // The name runs up to the first space; the description follows it.
    listed.push_back(line.substr(0, line.find(' ')));
    // Asks for at least three characters after the name, so a bare name, or one with only a space
    // or two behind it, fails.
    EXPECT_GT(line.size(), listed.back().size() + 2) << "no description: " << line;
    start = end == std::string::npos ? list.out.size() : end + 1;
  }
  // Compares the order too: a new warning must be entered above at the place where the program
  // lists it.
  EXPECT_EQ(listed, expected);
  const xaltest::RunResult help = xaledit({"check", "--help"});
  for (const char* word :
       {"--kind", "--werror", "--diagnostics-format", "-Wno-NAME", "characters.txt", "xalDeath.dat"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
}

// The compiler reads a keyword in any letter case, so a misspelt one gets
// the same suggestion in any case.
TEST(CheckCommand, DidYouMeanInAnyLetterCase) {
  // HELO is one letter away from both HELLO and HELP, so both are offered; ALAQA lacks only the U
  // of ALAQUA. The hint gives the keywords in upper case, however the line was written.
  const struct {
    const char* what;
    const char* line;
    const char* hint;
  } cases[] = {
      {"an identifier in upper case", "HELO\t2\tALAQUA\t0\tHi.\n", "did you mean 'HELLO' or 'HELP'?"},
      {"an identifier in lower case", "helo\t2\tALAQUA\t0\tHi.\n", "did you mean 'HELLO' or 'HELP'?"},
      {"an identifier in mixed case", "HeLo\t2\tALAQUA\t0\tHi.\n", "did you mean 'HELLO' or 'HELP'?"},
      {"a reference in upper case", "HELLO\t2\tALAQA\t0\tHi.\n", "did you mean 'ALAQUA'?"},
      {"a reference in lower case", "HELLO\t2\talaqa\t0\tHi.\n", "did you mean 'ALAQUA'?"},
      {"a reference in mixed case", "HELLO\t2\tAlaQa\t0\tHi.\n", "did you mean 'ALAQUA'?"},
  };
  xaltest::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    xaltest::writeFile(dir.file("talk.txt"), std::string(c.line) + "END OF FILE\t");
    const xaltest::RunResult result = xaledit({"check", "talk.txt"}, dir.path());
    // The line feeds in this search and the next tie the texts to line ends, so a hint with a
    // further suggestion after the expected ones would not match.
    EXPECT_NE(result.err.find("[-Wunknown-keyword]\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(" hint: " + std::string(c.hint) + "\n"), std::string::npos) << result.err;
  }
}

// -Wno-NAME turns off that warning and no other.
TEST(CheckCommand, WnoTurnsOffOneWarning) {
  xaltest::TempDir dir;
  // One fault of each sort, on separate lines: HELO at 1:1 and -5 at 2:9, behind the five letters
  // of HELLO, a tab, the 3 and another tab.
  xaltest::writeFile(dir.file("talk.txt"), "HELO\t2\tALAQUA\t0\tHi.\nHELLO\t3\t-5\t0\tHo.\nEND OF FILE\t");
  const xaltest::RunResult both = xaledit({"check", "talk.txt"}, dir.path());
  EXPECT_NE(both.err.find("talk.txt:1:1: warning: "), std::string::npos) << both.err;
  EXPECT_NE(both.err.find("[-Wnegative-number]"), std::string::npos) << both.err;
  const xaltest::RunResult one = xaledit({"check", "-Wno-unknown-keyword", "talk.txt"}, dir.path());
  EXPECT_EQ(one.exitStatus, 0);
  EXPECT_EQ(one.err.find("unknown-keyword"), std::string::npos) << one.err;
  // The source line shown under the warning must be gone as well. HELLO in the second line does
  // not contain HELO, so it cannot upset this search.
  EXPECT_EQ(one.err.find("HELO"), std::string::npos) << one.err;
  EXPECT_NE(one.err.find("talk.txt:2:9: warning: "), std::string::npos) << one.err;
  EXPECT_NE(one.err.find("[-Wnegative-number]"), std::string::npos) << one.err;
  // With both warnings off, --werror has nothing left to fail on, and nothing at all is printed.
  const xaltest::RunResult none =
      xaledit({"check", "--werror", "-Wno-negative-number", "-Wno-unknown-keyword", "talk.txt"}, dir.path());
  EXPECT_EQ(none.exitStatus, 0);
  EXPECT_EQ(none.err, "");
}

// Positions count the carriage returns that the reading drops: mistakes after
// thousands of CR LF lines, many reading blocks in, are named at their line
// and column.
TEST(CheckCommand, PositionsAfterManyCarriageReturns) {
  std::string source;
  // Each row ends in CR LF. Were the dropped carriage returns not counted, 8000 of them would put
  // a position 8000 bytes off, about 200 of these 40-byte rows.
  for (int n = 1; n <= 8000; ++n) source += std::to_string(n) + "\tALAQUA\tANOKI\t" + std::string(20, 'd') + "\r\n";
  // The misspelt keyword counts as 0, which leaves the bare number 60000 as the identifier.
  // Neither it nor 9000 below repeats one of the numbers 1 to 8000.
  source += "HELO\t60000\tALAQUA\t0\tHi.\r\n";  // line 8001
  // The misspelt reference starts at column 6, after the four digits and a tab.
  source += "9000\tALAQA\t0\tHo.\r\n";          // line 8002
  source += "END OF FILE\t\r\n";
  // Keeps the table longer than three times 65536 bytes, 196608 in all, should the rows above ever
  // be shortened.
  ASSERT_GT(source.size(), size_t{3} << 16);
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("talk.txt"), source);
  const xaltest::RunResult result = xaledit({"check", "talk.txt"}, dir.path());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_NE(result.err.find("talk.txt:8001:1: warning: 'HELO' "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("talk.txt:8002:6: warning: 'ALAQA' "), std::string::npos) << result.err;
}

// One JSON object a line, with the bytes of a non-UTF-8 text escaped.
TEST(CheckCommand, JsonLines) {
  const xaltest::RunResult result =
      xaledit({"check", "--diagnostics-format=json", "--kind", "talk", xalcheck::fixture("talk/invalid_utf8.txt")});
  // The finding is a note, which does not change the exit status.
  EXPECT_EQ(result.exitStatus, 0);
  const std::string path = xalcheck::fixture("talk/invalid_utf8.txt");
  // Compares the whole of standard error, so a second object or a line of plain text beside the
  // JSON would fail.
  EXPECT_EQ(result.err,
            "{\"file\":\"" + path +
                "\",\"line\":1,\"column\":21,\"level\":\"note\",\"name\":\"invalid-utf8\",\"message\":\"the "
                "details text is not valid UTF-8 (byte 0xE9): its bytes are stored as they are\",\"hint\":"
                "\"save the file as UTF-8\"}\n");
  EXPECT_EQ(xal::report_print::jsonString("a\"\\\t\n\x01\xE9\xC3\xA9"), "\"a\\\"\\\\\\t\\n\\u0001\\u00e9\xC3\xA9\"");
}

}  // namespace
