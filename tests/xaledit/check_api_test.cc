// The check as a library: tables given as bytes in memory are checked as
// their files are, results come back per table in the order given, and a
// file that is no regular file is refused without being waited on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/files.h"
#include "tests/xaledit/check_support.h"
#include "tools/registry/table_registry.h"

namespace {

namespace fs = std::filesystem;

// Replaces the occurrences of `from`, left to right. The search resumes behind the inserted text,
// so a `to` that contains `from` is not replaced again and the loop ends. `from` must not be
// empty: an empty one is found at each position.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Every fixture of every kind, checked from its file and from its bytes under a name that is no file.
TEST(CheckApi, BytesInMemoryAreCheckedAsTheirFile) {
  // Counts the comparisons made, two for a fixture file: one of the text output and one of the
  // JSON output.
  size_t compared = 0;
  for (const XalTableKind kind : xal::registry::kinds()) {
    const std::string folder = xalcheck::fixture(std::string(xal::table_kind::word(kind)));
    // A kind without a fixture folder is passed over, because directory_iterator would throw on a
    // missing folder.
    if (!fs::is_directory(folder)) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      const std::string path = entry.path().string();
      // The two runs are to differ in the table's name alone, so this name is later swapped for
      // the path in the output.
      const std::string unsaved = "unsaved buffer " + entry.path().filename().string();
      for (const bool json : {false, true}) {
        XalCheckOptions options;
        options.json = json;
        const xalcheck::CheckRun fromFile = xalcheck::checkOne(path, kind, options);
        const xalcheck::CheckRun fromBytes =
            xalcheck::check({XalCheckTable{unsaved, kind, xaltest::readFile(path)}}, options);
        // In JSON the name stands as a quoted string with escapes, so the quoted forms are swapped
        // whole. A path with a character that needs an escape would not be found in its raw form.
        const std::string quotedPath = json ? xal::report_print::jsonString(path) : path;
        const std::string quotedUnsaved = json ? xal::report_print::jsonString(unsaved) : unsaved;
        EXPECT_EQ(replaceAll(fromBytes.output, quotedUnsaved, quotedPath), fromFile.output) << path;
        EXPECT_EQ(fromBytes.reports.at(0).errors, fromFile.reports.at(0).errors) << path;
        EXPECT_EQ(fromBytes.reports.at(0).warnings, fromFile.reports.at(0).warnings) << path;
        ++compared;
      }
    }
  }
  // Guards against a pass that compared nothing, as when the fixture folders are not found. Files
  // count in twos, so more than 40 comparisons means at least 21 fixture files.
  EXPECT_GT(compared, 40u);
}

TEST(CheckApi, FindingsMatchWhatIsPrinted) {
  const std::string path = xalcheck::fixture("talk/duplicate_identifier.txt");
  const std::vector<XalCheckTable> tables{XalCheckTable{path, XAL_TABLE_TALK},
                                          XalCheckTable{"missing/talk.txt", XAL_TABLE_TALK},
                                          XalCheckTable{"empty", XAL_TABLE_DEATH, ""}};
  const std::vector<XalTableFindings> found = xal::check::findInTables(tables, {});
  // The assertion stops the test here if a result is lost, since the lines below index found[0] to
  // found[2].
  ASSERT_EQ(found.size(), 3u);
  const xalcheck::CheckRun printed = xalcheck::check({tables[0]});
  size_t shown = 0;
  // Counts the printed lines that are findings of their own. A note without a name belongs to the
  // finding before it, which carries that text as relatedMessage: a warning followed by an unnamed
  // note counts as 1, a note with a name also as 1.
  for (const xalcheck::Printed& line : printed.printed) shown += line.level != "note" || !line.name.empty();
  EXPECT_EQ(found[0].diagnostics.size(), shown);
  EXPECT_EQ(found[0].report.warnings, printed.reports[0].warnings);
  ASSERT_FALSE(found[0].diagnostics.empty());
  EXPECT_EQ(found[0].diagnostics[0].name, XAL_W_DUPLICATE_IDENTIFIER);
  EXPECT_EQ(found[0].diagnostics[0].relatedMessage, "first defined here");
  // The related place is the first definition, so it lies earlier in the table than the duplicate
  // being reported.
  EXPECT_LT(found[0].diagnostics[0].relatedOffset, found[0].diagnostics[0].offset);
  // Results stay in the order given: the missing file second, the empty buffer (no sentinel) third.
  EXPECT_TRUE(found[1].report.unreadable);
  ASSERT_EQ(found[1].diagnostics.size(), 1u);
  EXPECT_EQ(found[1].diagnostics[0].name, XAL_E_UNREADABLE);
  EXPECT_FALSE(found[2].report.unreadable);
  // An empty buffer is a table that was read and found wrong: it counts an error, where the
  // missing file is marked unreadable.
  EXPECT_EQ(found[2].report.errors, 1u);
}

TEST(CheckApi, ReferencesAcrossBuffers) {
  const std::string characters = xalcheck::fixture("cross/characters.txt");
  const std::string talk = xalcheck::fixture("cross/talk.txt");
  // Both runs use the same table names, so their outputs can be compared without swapping names.
  const xalcheck::CheckRun files =
      xalcheck::check({XalCheckTable{characters, XAL_TABLE_CHARACTER}, XalCheckTable{talk, XAL_TABLE_TALK}});
  const xalcheck::CheckRun buffers =
      xalcheck::check({XalCheckTable{characters, XAL_TABLE_CHARACTER, xaltest::readFile(characters)},
                       XalCheckTable{talk, XAL_TABLE_TALK, xaltest::readFile(talk)}});
  // Makes sure the pair really gives a warning that needs both tables. Without this, two silent
  // runs would pass the comparison below.
  EXPECT_NE(files.output.find("[-Wunknown-reference]"), std::string::npos);
  EXPECT_EQ(buffers.output, files.output);
}

TEST(CheckApi, PipeIsRefusedUnread) {
  const xaltest::TempDir dir;
  const std::string pipe = dir.file("talk.txt");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // No writer ever opens the pipe: a check that waited on it would never end.
  const std::vector<XalTableFindings> found = xal::check::findInTables({XalCheckTable{pipe, XAL_TABLE_TALK}}, {});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].report.unreadable);
  ASSERT_EQ(found[0].diagnostics.size(), 1u);
  EXPECT_EQ(found[0].diagnostics[0].hint, "save the table to a file first");
}

}  // namespace

namespace {

// Finds an entry's field by its column name. An indexed field holds only its position in the
// description of its kind, so `kind` must be the kind the entry was read as. The pointer leads
// into `entry` and is valid only as long as that is; nullptr means the entry has no such field.
const XalIndexedField* fieldNamed(const XalIndexedEntry& entry, XalTableKind kind, std::string_view name) {
  const XalTableDescription& table = *xal::registry::ofKind(kind)->description;
  for (const XalIndexedField& field : entry.fields) {
    if (table.fields[field.field].name == name) return &field;
  }
  return nullptr;
}

// Every indexed field's byte range holds its text in the file, for a table without carriage returns.
void expectRangesHoldTexts(const std::string& bytes, const XalIndexedField& field) {
  // A list's own text is not compared; its items are, through the recursion below.
  if (field.role != XAL_ROLE_LIST) {
    EXPECT_EQ(bytes.substr(field.start, field.text.size()), field.text);
    if (field.result == XAL_FIELD_OK) {
      // `end` lies one past the delimiter: for "hello" and a tab at the start of a file, start is
      // 0, end is 6 and bytes[5] is the tab. A field that was not read as OK is not held to this.
      EXPECT_EQ(bytes[field.end - 1], field.delimiter) << field.text;
    }
  }
  for (const XalIndexedField& item : field.items) expectRangesHoldTexts(bytes, item);
}

TEST(CheckApi, IndexOfEntriesAsTheParseReadThem) {
  const std::string talk = std::string(XAL_EXAMPLES_DIR) + "/talk.txt";
  const std::string characters = std::string(XAL_EXAMPLES_DIR) + "/characters.txt";
  XalCheckOptions options;
  // The test needs this option for the entries it reads from each table's findings below.
  options.indexes = true;
  const std::vector<XalTableFindings> found = xal::check::findInTables(
      {XalCheckTable{talk, XAL_TABLE_TALK}, XalCheckTable{characters, XAL_TABLE_CHARACTER}}, options);
  ASSERT_EQ(found.size(), 2u);
  const XalEntryIndex& lines = found[0].entries;
  ASSERT_EQ(lines.size(), 17u);  // 16 entries and the closing line
  EXPECT_FALSE(lines.back().kept);
  const XalIndexedEntry& hello = lines.at(1);  // "hello	1	ALAQUA	0	Good evening..."
  EXPECT_TRUE(hello.kept);
  // The keyword and the sequence number of the second column make one identifier: hello gives
  // 0x80030000, and sequence number 1 is added to it.
  EXPECT_EQ(hello.identifier, 0x80030001u);
  const XalIndexedField* identifier = fieldNamed(hello, XAL_TABLE_TALK, "identifier");
  ASSERT_NE(identifier, nullptr);
  EXPECT_EQ(identifier->text, "hello");  // as written, before the lookup upper-cases it
  EXPECT_TRUE(identifier->keyword);
  EXPECT_EQ(identifier->role, XAL_ROLE_NUMBERED_IDENTIFIER);
  const XalIndexedField* reference = fieldNamed(hello, XAL_TABLE_TALK, "first reference");
  ASSERT_NE(reference, nullptr);
  // The number that the keyword ALAQUA stands for.
  EXPECT_EQ(reference->value, 0x08000001u);
  EXPECT_EQ(reference->role, XAL_ROLE_REFERENCE);
  const XalIndexedField* details = fieldNamed(hello, XAL_TABLE_TALK, "details");
  ASSERT_NE(details, nullptr);
  // Details is the last column, so a line feed ends it and not a tab.
  EXPECT_EQ(details->delimiter, '\n');
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // these words.
  EXPECT_EQ(details->text.rfind("Good evening.", 0), 0u);
  const std::string talkBytes = xaltest::readFile(talk);
  for (const XalIndexedEntry& entry : lines) {
    for (const XalIndexedField& field : entry.fields) expectRangesHoldTexts(talkBytes, field);
  }

  const XalEntryIndex& people = found[1].entries;
  ASSERT_GE(people.size(), 2u);
  const XalIndexedField* locations = fieldNamed(people[0], XAL_TABLE_CHARACTER, "locations");
  ASSERT_NE(locations, nullptr);
  EXPECT_EQ(locations->role, XAL_ROLE_LIST);
  ASSERT_FALSE(locations->items.empty());
  EXPECT_EQ(locations->items[0].role, XAL_ROLE_LIST_ITEM);
  EXPECT_NE(locations->items[0].value, 0u);
  const std::string characterBytes = xaltest::readFile(characters);
  for (const XalIndexedEntry& entry : people) {
    for (const XalIndexedField& field : entry.fields) expectRangesHoldTexts(characterBytes, field);
  }
}

}  // namespace
