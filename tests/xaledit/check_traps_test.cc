// Every trap a designer meets, one small table each: the checker names it at
// the right line and column, at the right level, under its stable name.
#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/xaledit/check_support.h"

namespace {

// Checks small table files in-process and compares the parsed diagnostics with expected ones. Most
// expectations are rows of one array, and a parameterised test runs the checker on each row's file
// and looks for a printed line that matches it in file, position, level and name. The tests after
// it call the same helpers directly for what a row cannot express: names turned off, the exact
// text of a diagnostic, the cap on shown lines, colour and cutting, and references between tables.
// The folder part of a row's path selects the table kind, so a file in the wrong folder is read as
// another kind.
struct Trap {
  const char* fixture;  // under fixtures/check/, in a folder named after the table's kind
  // "LINE:COL", both counted from 1 and compared as text, so "2:9" must be written without
  // padding.
  const char* position;
  const char* level;
  // Written without the "-W" and the brackets, since the parser strips them before the comparison.
  const char* name;  // empty for a compile error
};

// A row claims that its diagnostic is present, not that it is alone. One fixture may therefore
// have several rows, as talk/sentinel_lower_case.txt does: a warning at 2:1 and an error at 3:1.
const Trap kTraps[] = {
    {"talk/byte_order_mark.txt", "1:1", "warning", "byte-order-mark"},
    {"talk/utf16.txt", "1:1", "error", ""},
    {"talk/unknown_keyword.txt", "2:1", "warning", "unknown-keyword"},
    {"talk/keyword_space.txt", "1:9", "warning", "keyword-space"},
    {"talk/keyword_no_break_space.txt", "1:9", "warning", "keyword-space"},
    {"talk/blank_line.txt", "2:1", "warning", "blank-line"},  // at the blank line itself
    {"character/list_item_words.txt", "2:42", "warning", "list-item-words"},
    {"talk/missing_sequence_number.txt", "2:9", "warning", "talk-sequence-number"},
    {"talk/sequence_after_number.txt", "1:12", "warning", "talk-sequence-number"},
    {"talk/sequence_carries.txt", "1:7", "warning", "talk-sequence-number"},
    {"talk/extra_fields.txt", "1:21", "warning", "extra-fields"},
    {"talk/leading_tab.txt", "1:18", "warning", "leading-tab"},
    {"talk/empty_reference.txt", "1:9", "warning", "leading-tab"},
    {"talk/too_few_fields.txt", "2:22", "warning", "missing-fields"},
    {"talk/quoted_field.txt", "1:18", "warning", "quoted-field"},
    {"talk/quoted_keyword.txt", "1:9", "warning", "quoted-field"},
    {"talk/quoted_line_break.txt", "1:18", "warning", "quoted-line-break"},
    {"talk/header_row.txt", "1:1", "warning", "header-row"},
    {"talk/sentinel_in_details.txt", "1:18", "warning", "sentinel-in-field"},
    {"talk/sentinel_lower_case.txt", "2:1", "warning", "sentinel-spelling"},
    {"talk/sentinel_lower_case.txt", "3:1", "error", ""},
    {"talk/sentinel_without_tab.txt", "3:1", "error", ""},
    {"talk/after_sentinel.txt", "3:1", "warning", "entry-after-sentinel"},
    {"talk/invalid_utf8.txt", "1:21", "note", "invalid-utf8"},
    {"talk/duplicate_identifier.txt", "3:1", "warning", "duplicate-identifier"},
    {"talk/negative_number.txt", "1:9", "warning", "negative-number"},
    {"talk/number_wraps.txt", "1:9", "warning", "number-wraps"},
    {"talk/thousands_separator.txt", "1:9", "warning", "thousands-separator"},
    {"talk/exponent.txt", "1:9", "warning", "exponent"},
    {"talk/hex_number.txt", "1:9", "warning", "hex-number"},
    {"talk/number_identifier_bare_reference.txt", "1:12", "warning", "missing-class"},
    {"talk/appended_row.txt", "3:1", "warning", "entry-after-sentinel"},
    {"death/notes_after_sentinel.txt", "4:1", "note", "after-sentinel"},
    {"character/missing_last_comma.txt", "1:49", "warning", "list-missing-comma"},
    {"character/list_space.txt", "1:41", "warning", "list-space"},
    {"character/extra_fields.txt", "1:41", "warning", "extra-fields"},
    {"character/space_for_tab.txt", "2:6", "warning", "keyword-space"},
    {"character/thousands_in_list.txt", "1:32", "warning", "thousands-separator"},
    {"character/sentinel_in_name.txt", "1:8", "warning", "sentinel-in-field"},
    {"character/sentinel_as_item.txt", "1:41", "warning", "sentinel-in-field"},
    {"character/item_too_long.txt", "1:32", "error", ""},
    {"character/tab_in_description.txt", "1:32", "warning", "extra-fields"},
    {"clue/missing_last_comma.txt", "2:17", "warning", "list-missing-comma"},
    {"clue/unknown_item.txt", "1:12", "warning", "unknown-keyword"},
    {"clue/sequence_after_number.txt", "2:9", "warning", "talk-sequence-number"},
    {"command/space_for_tab.txt", "2:3", "warning", "field-across-lines"},
    {"command/unknown_keyword.txt", "2:1", "warning", "unknown-keyword"},
    {"death/kind_overflow.txt", "2:1", "warning", "death-kind-overflow"},
    {"death/negative.txt", "2:1", "warning", "negative-number"},
    {"death/space_for_tab.txt", "1:2", "warning", "field-across-lines"},
    {"death/header_row.txt", "1:1", "error", ""},
    {"death/blank_line_before_sentinel.txt", "2:1", "error", ""},
    // Positions count the carriage returns that the compilers drop.
    {"talk/crlf_positions.txt", "3:8", "warning", "unknown-keyword"},
    {"talk/crlf_positions.txt", "4:20", "warning", "extra-fields"},
    {"character/crlf_description_latin1.txt", "3:2", "note", "invalid-utf8"},
};

class CheckTraps : public testing::TestWithParam<Trap> {};

// Each row runs as a test of its own, so one failing trap does not hide the others.
TEST_P(CheckTraps, NamedAtTheirLineAndColumn) {
  const Trap& trap = GetParam();
  const std::string name = trap.fixture;
  const std::string path = xalcheck::fixture(name);
  const XalTableKind kind = xal::table_kind::fromWord(name.substr(0, name.find('/')));
  const xalcheck::CheckRun run = xalcheck::checkOne(path, kind);
  bool found = false;
  for (const xalcheck::Printed& printed : run.printed) {
    // All four parts must match on the same printed line; a right position on one line and a right
    // name on another do not add up to a match.
    found = found || (printed.file == path && printed.position == trap.position && printed.level == trap.level &&
                      printed.name == trap.name);
  }
  EXPECT_TRUE(found) << "expected " << trap.position << " " << trap.level << " [" << trap.name << "]\n" << run.output;
  // Stops the test here when the count is wrong, because the checks below index the first report.
  ASSERT_EQ(run.reports.size(), 1u);
  EXPECT_TRUE(run.reports[0].readerAgreed);
  // The error count must be above zero exactly when an error is expected or printed. The search in
  // the output serves warning rows whose file also has an error: for talk/sentinel_lower_case.txt
  // at 2:1 the level is "warning", yet the error at 3:1 makes both sides true.
  EXPECT_EQ(run.reports[0].errors > 0,
            std::string(trap.level) == "error" || run.output.find(": error: ") != std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryTrap, CheckTraps, testing::ValuesIn(kTraps),
                         [](const testing::TestParamInfo<Trap>& param) {
                           std::string name = param.param.fixture;
                           // Drops the four characters of ".txt", so a fixture needs an extension
                           // of that length. The index at the end keeps names unique, which
                           // GoogleTest requires. The first row becomes
                           // "talk_byte_order_mark_byte_order_mark0", and the second, having no
                           // warning name, "talk_utf16_error1".
                           name = name.substr(0, name.size() - 4) + "_" +
                                  (param.param.name[0] != '\0' ? param.param.name : "error") +
                                  std::to_string(param.index);
                           for (char& c : name) {
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so slashes and hyphens are replaced. The cast matters because
                             // isalnum is undefined for negative char values.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// A warning turned off is not printed; the others still are.
TEST(CheckTraps, NoNameTurnsOneWarningOff) {
  XalCheckOptions options;
  options.disabled = {"unknown-keyword"};
  const xalcheck::CheckRun off =
      xalcheck::checkOne(xalcheck::fixture("talk/unknown_keyword.txt"), XAL_TABLE_TALK, options);
  EXPECT_EQ(off.output, "");
  // A disabled warning is left out of the count as well as the output.
  EXPECT_EQ(off.reports[0].warnings, 0u);
  // Disabling a different name must leave this warning alone, which shows that the match is by
  // name.
  options.disabled = {"keyword-space"};
  const xalcheck::CheckRun on =
      xalcheck::checkOne(xalcheck::fixture("talk/unknown_keyword.txt"), XAL_TABLE_TALK, options);
  EXPECT_EQ(on.reports[0].warnings, 1u);
}

// A hint follows the diagnostic it belongs to, and the source line shows tabs as arrows.
TEST(CheckTraps, GnuFormShowsTheLineTheCaretAndTheHint) {
  const xalcheck::CheckRun run = xalcheck::checkOne(xalcheck::fixture("talk/unknown_keyword.txt"), XAL_TABLE_TALK);
  const std::string path = xalcheck::fixture("talk/unknown_keyword.txt");
  EXPECT_EQ(run.output, path +
                            ":2:1: warning: 'HELO' in the identifier is no keyword: it becomes 0, so the identifier is "
                            "the bare sequence number that follows [-Wunknown-keyword]\n"
                            " HELO\xE2\x86\x92"
                            "2\xE2\x86\x92"
                            "ALAQUA\xE2\x86\x92"
                            "0\xE2\x86\x92"
                            "Hi again.\n"
                            " ^\n"
                            " hint: did you mean 'HELLO' or 'HELP'?\n");
}

// A trap on every line is told a thousand times, and the rest counted.
TEST(CheckTraps, AtMostAThousandAreShown) {
  const std::string path = xalcheck::fixture("death/warning_on_every_line.txt");
  const xalcheck::CheckRun run = xalcheck::checkOne(path, XAL_TABLE_DEATH);
  // The count goes on past the cap: 1200 found, 1000 shown, 200 left for the closing note.
  EXPECT_EQ(run.reports[0].warnings, 1200u);
  // The closing note has no line and column, so the parser rejects it and it does not become a
  // 1001st entry. This relies on the fixture path containing no colon.
  ASSERT_EQ(run.printed.size(), 1000u);
  EXPECT_EQ(run.printed[999].position, "1000:6");
  EXPECT_NE(run.output.find(path + ": note: 200 more warnings and notes are not shown\n"), std::string::npos);
}

// On a terminal the GNU form is coloured; a long line is cut around the caret.
TEST(CheckTraps, ColourAndLongLines) {
  xaltest::TempDir dir;
  const std::string path = dir.file("commands.txt");
  xaltest::writeFile(path, "LOOK\t" + std::string(300, 'a') + "\t" + std::string(300, 'b') + "\nEND OF FILE\t");
  XalCheckOptions options;
  options.color = true;
  // Coloured output is used just for the escape sequence; the measurements below take a second,
  // uncoloured run, where escapes cannot shift the offsets.
  const xalcheck::CheckRun run = xalcheck::checkOne(path, XAL_TABLE_COMMAND, options);
  EXPECT_NE(run.output.find("\033[1;35mwarning:\033[0m"), std::string::npos) << run.output;
  const std::string plain = xalcheck::checkOne(path, XAL_TABLE_COMMAND).output;
  // Skips the line feed after the message and the blank that indents the source line, so the text
  // starts at the leading dots.
  const size_t lineStart = plain.find("\n ") + 2;
  const std::string shown = plain.substr(lineStart, plain.find('\n', lineStart) - lineStart);
  // Takes everything from the start of the caret line up to and including the caret, so its size
  // is the caret's column. What precedes the arrow is plain ASCII, so bytes and columns agree
  // there.
  const std::string caret =
      plain.substr(plain.find('\n', lineStart) + 1, plain.find('^') - plain.find('\n', lineStart));
  EXPECT_EQ(shown.substr(0, 3), "...");
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_NE(shown.find("a\xE2\x86\x92"
                       "b"),
            std::string::npos);             // the tab, as an arrow, under the caret
  EXPECT_EQ(caret.size(), 1 + 3 + 40 + 1);  // its blank, the dots, the kept context, the caret
}

// Several tables checked together: a talk line's reference to a character
// that the character table does not define.
TEST(CheckTraps, ReferencesAcrossTables) {
  const std::string characters = xalcheck::fixture("cross/characters.txt");
  const std::string talk = xalcheck::fixture("cross/talk.txt");
  // Both tables go into one call, since references are resolved among the tables checked together.
  const xalcheck::CheckRun run =
      xalcheck::check({XalCheckTable{characters, XAL_TABLE_CHARACTER}, XalCheckTable{talk, XAL_TABLE_TALK}});
  ASSERT_EQ(run.printed.size(), 1u) << run.output;
  // The finding belongs to the table that makes the reference, not to the one that lacks the
  // definition.
  EXPECT_EQ(run.printed[0].file, talk);
  EXPECT_EQ(run.printed[0].position, "2:9");
  EXPECT_EQ(run.printed[0].name, "unknown-reference");
  // Alone, the talk table has nothing to be checked against.
  EXPECT_EQ(xalcheck::checkOne(talk, XAL_TABLE_TALK).output, "");
}

}  // namespace
