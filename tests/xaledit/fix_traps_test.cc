// Every trap that has a fix, one small table each beside the table its author
// meant: xaledit fix turns the one into the other, and the compiler writes
// the same record file for both.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/process.h"
#include "tests/support/xaledit.h"
#include "tools/xaledit/common/table_kind.h"

namespace {

// Runs the built tools on fixture files, not the library's functions. Each pair is copied into a
// temporary directory, mended there by xaledit fix, and compared with its intended table twice: as
// bytes, and as the record file the compiler for that kind writes. A second fix must then change
// and print nothing. A last test asks the same of the intended tables themselves by a dry run, so
// a pair can't pass by agreeing on a table that still needs mending.
struct FixPair {
  const char* fixture;   // under fixtures/: the table as a designer typed it
  const char* intended;  // under fixtures/fix/: the table as it was meant
};

// The intended path does three jobs: it finds the file, its directory gives the table kind, and
// its part before the first dot gives the test's name. A new row therefore needs a kind's word as
// its directory and a name no other row has.
const FixPair kPairs[] = {
    {"check/talk/byte_order_mark.txt", "talk/byte_order_mark.intended.txt"},
    {"check/talk/keyword_space.txt", "talk/keyword_space.intended.txt"},
    {"check/talk/keyword_no_break_space.txt", "talk/keyword_no_break_space.intended.txt"},
    {"fix/talk/unique_nearest_keyword.txt", "talk/unique_nearest_keyword.intended.txt"},
    {"check/talk/blank_line.txt", "talk/blank_line.intended.txt"},
    {"fix/talk/blank_lines_crlf.txt", "talk/blank_lines_crlf.intended.txt"},
    {"fix/talk/blank_line_before_sentinel.txt", "talk/blank_line_before_sentinel.intended.txt"},
    {"check/talk/leading_tab.txt", "talk/leading_tab.intended.txt"},
    {"check/talk/empty_reference.txt", "talk/empty_reference.intended.txt"},
    {"check/talk/sentinel_without_tab.txt", "talk/sentinel_without_tab.intended.txt"},
    {"fix/talk/thousands_separator.txt", "talk/thousands_separator.intended.txt"},
    {"check/talk/quoted_field.txt", "talk/quoted_field.intended.txt"},
    {"check/talk/quoted_keyword.txt", "talk/quoted_keyword.intended.txt"},
    {"check/talk/header_row.txt", "talk/header_row.intended.txt"},
    {"check/talk/invalid_utf8.txt", "talk/invalid_utf8.intended.txt"},
    {"fix/talk/spreadsheet_export.txt", "talk/spreadsheet_export.intended.txt"},
    {"check/character/missing_last_comma.txt", "character/missing_last_comma.intended.txt"},
    {"check/character/list_space.txt", "character/list_space.intended.txt"},
    {"fix/character/thousands_in_list.txt", "character/thousands_in_list.intended.txt"},
    {"check/character/crlf_description_latin1.txt", "character/crlf_description_latin1.intended.txt"},
    {"check/clue/missing_last_comma.txt", "clue/missing_last_comma.intended.txt"},
    {"check/clue/unknown_item.txt", "clue/unknown_item.intended.txt"},
    {"fix/clue/spaces_between_items.txt", "clue/spaces_between_items.intended.txt"},
    {"fix/clue/space_after_comma.txt", "clue/space_after_comma.intended.txt"},
    {"fix/command/unique_nearest_keyword.txt", "command/unique_nearest_keyword.intended.txt"},
    {"check/death/blank_line_before_sentinel.txt", "death/blank_line_before_sentinel.intended.txt"},
    {"check/death/header_row.txt", "death/header_row.intended.txt"},
    {"fix/death/byte_order_mark.txt", "death/byte_order_mark.intended.txt"},
    {"fix/death/windows_1252.txt", "death/windows_1252.intended.txt"},
};

std::string fixtures(const std::string& name) { return std::string(XAL_XALEDIT_FIXTURES) + "/" + name; }

// Takes what stands before the slash: talk/blank_line.intended.txt gives talk.
XalTableKind kindOf(const std::string& intended) {
  return xal::table_kind::fromWord(intended.substr(0, intended.find('/')));
}

using xaltest::xaledit;

// The record file the table's own compiler writes for `source`.
std::string compiled(const xaltest::TempDir& dir, XalTableKind kind, const std::string& source) {
  // Every call in one directory writes this same file. That is harmless because the bytes are read
  // back and returned before another call can overwrite them.
  const std::string record = dir.file("records.dat");
  const xaltest::RunResult run =
      xaltest::run(xaltest::tool(std::string(xal::table_kind::compilerName(kind))), {source, record}, dir.path());
  // Success is judged by what the compiler prints, and a failure shows the source's path with the
  // whole output.
  EXPECT_NE(run.out.find("Didn't fail"), std::string::npos) << source << "\n" << run.out;
  return xaltest::readFile(record);
}

class FixTraps : public testing::TestWithParam<FixPair> {};

TEST_P(FixTraps, TheFixedTableIsTheIntendedOneAndCompilesToItsRecords) {
  const FixPair& pair = GetParam();
  const XalTableKind kind = kindOf(pair.intended);
  const std::string word(xal::table_kind::word(kind));
  xaltest::TempDir dir;
  const std::string table = dir.file("table.txt");
  xaltest::writeFile(table, xaltest::readFile(fixtures(pair.fixture)));
  // The tool runs inside the directory and gets the bare file name, so its report starts with
  // table.txt whatever the temporary path is.
  const xaltest::RunResult fixed = xaledit({"fix", "--kind", word, "table.txt"}, dir.path());
  EXPECT_EQ(fixed.exitStatus, 0) << fixed.err;
  EXPECT_NE(fixed.out.find("table.txt: "), std::string::npos) << fixed.out;
  const std::string intended = fixtures(std::string("fix/") + pair.intended);
  EXPECT_EQ(xaltest::readFile(table), xaltest::readFile(intended));
  // Equal bytes would already imply equal records from one compiler; compiling both also shows
  // that the compiler accepts the intended table.
  EXPECT_EQ(compiled(dir, kind, table), compiled(dir, kind, intended));
  // Fixing again finds nothing: the same bytes, nothing printed, nothing left beside it.
  const xaltest::RunResult again = xaledit({"fix", "--kind", word, "table.txt"}, dir.path());
  EXPECT_EQ(again.exitStatus, 0) << again.err;
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(xaltest::readFile(table), xaltest::readFile(intended));
  // records.dat comes from the compiles above. Nothing else may remain, such as a backup or a
  // half-written copy.
  EXPECT_EQ(xaltest::listFiles(dir.path()), (std::vector<std::string>{"records.dat", "table.txt"}));
}

INSTANTIATE_TEST_SUITE_P(EveryFixableTrap, FixTraps, testing::ValuesIn(kPairs),
                         [](const testing::TestParamInfo<FixPair>& param) {
                           std::string name = param.param.intended;
                           // Cuts at the first dot, so talk/blank_line.intended.txt becomes
                           // talk_blank_line once the slash is replaced; Google Test takes only
                           // letters, digits and underscores here.
                           name = name.substr(0, name.find('.'));
                           for (char& c : name) {
                             // The cast is needed because std::isalnum is undefined for a negative
                             // char.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// The intended tables are clean: the checker finds nothing left to fix in them.
TEST(FixTraps, TheIntendedTablesHaveNothingToMend) {
  for (const FixPair& pair : kPairs) {
    const std::string intended = fixtures(std::string("fix/") + pair.intended);
    // A dry run, because these are the fixtures themselves and not copies: a real fix could
    // rewrite them in place.
    const xaltest::RunResult dry = xaledit(
        {"fix", "--dry-run", "--kind", std::string(xal::table_kind::word(kindOf(pair.intended))), intended}, ".");
    EXPECT_EQ(dry.exitStatus, 0) << intended << "\n" << dry.err;
    EXPECT_EQ(dry.out, "") << intended;
  }
}

}  // namespace
