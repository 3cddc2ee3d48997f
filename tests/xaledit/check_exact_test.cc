// The checker's exact words for the traps a designer loses work to: each
// case is a small table (or a few, checked together) under fixtures/check/
// and the whole diagnostic output it must give, in fixtures/check/expected/.
// File names in the expected output are relative to fixtures/check/.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/xaledit/check_support.h"

namespace {

struct ExactCase {
  const char* expected;               // under fixtures/check/expected/, without ".expected"
  std::vector<const char*> fixtures;  // in a folder named after the table's kind, or cross/<folder>/ by name
};

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string withoutFolder(std::string text, const std::string& folder) {
  for (size_t at; (at = text.find(folder)) != std::string::npos;) text.erase(at, folder.size());
  return text;
}

XalTableKind kindOf(const std::string& fixture) {
  const XalTableKind folder = xal::table_kind::fromWord(fixture.substr(0, fixture.find('/')));
  return folder != XAL_TABLE_UNKNOWN ? folder : xal::table_kind::fromFileName(fixture);
}

const ExactCase kCases[] = {
    // A number that goes on past its digits, whatever follows it.
    {"list_semicolon", {"character/list_semicolon.txt"}},
    {"list_separators", {"character/list_separators.txt"}},
    {"list_trailing_letters", {"character/list_trailing_letters.txt"}},
    {"death_number_trailing_letters", {"death/number_trailing_letters.txt"}},
    {"death_kind_overflow", {"death/kind_overflow.txt"}},
    {"talk_number_fields_trailing_text", {"talk/number_fields_trailing_text.txt"}},
    // Numbers without class bits, and keywords their column cannot hold.
    {"location_without_class", {"character/location_without_class.txt"}},
    {"reference_without_class", {"talk/reference_without_class.txt"}},
    {"sequence_after_number_no_class", {"talk/sequence_after_number_no_class.txt"}},
    {"command_talk_keyword", {"command/talk_keyword.txt"}},
    {"character_talk_keyword", {"character/talk_keyword_identifier.txt"}},
    {"keyword_location", {"character/keyword_location.txt"}},
    {"talk_clue_keyword", {"talk/clue_keyword_identifier.txt"}},
    // Fields that shift: a tab too many, a sequence number after a number.
    {"character_extra_fields", {"character/extra_fields.txt"}},
    {"character_tab_in_description", {"character/tab_in_description.txt"}},
    {"clue_sequence_after_number", {"clue/sequence_after_number.txt"}},
    // After END OF FILE: entries are a warning, notes a note.
    {"death_sorted_sheet", {"death/sorted_sheet.txt"}},
    {"talk_sorted_sheet", {"talk/sorted_sheet.txt"}},
    {"talk_appended_row", {"talk/appended_row.txt"}},
    {"notes_after_sentinel", {"death/notes_after_sentinel.txt"}},
    // Quotes as only a spreadsheet writes them.
    {"quoted_doubled", {"talk/quoted_doubled.txt"}},
    {"quoted_columns", {"character/quoted_columns.txt"}},
    // A table that fails gives one note for the references into it.
    {"references_into_failed_table", {"cross/failed/characters.txt", "cross/failed/talk.txt"}},
    // Messages that name the real cause.
    {"sentinel_without_tab_notes", {"death/sentinel_without_tab_notes.txt"}},
    {"ctrl_z", {"death/ctrl_z.txt"}},
    {"cr_line_ends", {"death/cr_line_ends.txt"}},
    {"character_cr_line_ends", {"character/cr_line_ends.txt"}},
    {"exponent_shape", {"talk/exponent_shape.txt"}},
    {"doubled_tab_description", {"character/doubled_tab_description.txt"}},
    {"death_space_for_tab", {"death/space_for_tab.txt"}},
    {"command_space_for_tab", {"command/space_for_tab.txt"}},
};

class CheckExact : public testing::TestWithParam<ExactCase> {};

TEST_P(CheckExact, PrintsExactlyTheExpectedDiagnostics) {
  const ExactCase& c = GetParam();
  std::vector<XalCheckTable> tables;
  for (const char* name : c.fixtures) tables.push_back(XalCheckTable{xalcheck::fixture(name), kindOf(name)});
  const xalcheck::CheckRun run = xalcheck::check(tables);
  const std::string folder = xalcheck::fixture("");
  const std::string expected = readAll(folder + "expected/" + c.expected + ".expected");
  ASSERT_FALSE(expected.empty()) << c.expected;
  EXPECT_EQ(withoutFolder(run.output, folder), expected);
  for (const XalCheckReport& report : run.reports) EXPECT_TRUE(report.readerAgreed) << c.expected;
}

INSTANTIATE_TEST_SUITE_P(Blind, CheckExact, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ExactCase>& param) {
                           return std::string(param.param.expected);
                         });

// Correct tables stay silent under the new warnings: spoken lines wrapped in
// their own quotes, empty descriptions, room numbers with leading zeros.
TEST(CheckExact, QuotedDialogueAndEmptyDescriptionsStaySilent) {
  for (const char* name : {"talk/quoted_dialogue.txt", "character/empty_description.txt"}) {
    const xalcheck::CheckRun run = xalcheck::checkOne(xalcheck::fixture(name), kindOf(name));
    EXPECT_EQ(run.output, "") << name;
  }
}

}  // namespace
