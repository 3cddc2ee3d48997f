// The server's view of a table: each field's byte range, column and value,
// entries and their identifiers, the column under a cursor while a line is
// being typed, and the checker's diagnostics with their mends.
#include "tools/xaledit/lsp/table_facts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/xaledit/check/check_tables.h"

namespace {

// Runs small sample tables through the checker and compares the facts that come back with expected
// offsets, roles and values. factsOf hands checkTogether a group of one table, so a name such as
// ALAQUA has no defining table to be judged against, and takes the first result. Offsets count
// bytes from the start of the sample, so editing a sample moves the offsets its test names. The
// last test goes round factsOf and calls the check and indexEntries itself, to compare two ways of
// indexing the same bytes.
XalTableFacts factsOf(XalTableKind kind, const std::string& text) {
  const std::vector<XalFactsTable> tables{XalFactsTable{"talk.txt", kind, &text}};
  return xal::table_facts::checkTogether(tables, {}).front();
}

// One byte offset and the field expected around it. The text member is the label shown when a case
// fails, not part of the table.
struct FieldCase {
  const char* text;
  size_t offset;
  XalColumnRole role;
  std::string_view column;
  uint32_t value;
};

TEST(TableFacts, FieldsHaveTheirColumnAndTheValueTheCompilerGives) {
  // The first entry has five fields and the second four, since an identifier written as a number
  // is followed at once by its references. Small letters and the mixed CR LF and LF line ends must
  // not raise a diagnostic.
  const std::string talk = "hello\t2\tALAQUA\t0\tHi there.\r\n2147680259\tanoki\t0\tOh!\nEND OF FILE\t";
  const XalTableFacts facts = factsOf(XAL_TABLE_TALK, talk);
  // Several offsets lie inside a field rather than at its start: ALAQUA begins at 8 and is asked
  // for at 9, so the lookup has to go by the field's range. The keyword hello with number 2 gives
  // 0x80030002, while 2147680259, which is 0x80030003, is kept as written. Details and the end
  // marker have the value 0.
  const FieldCase cases[] = {
      {"a keyword takes its sequence number", 0, XAL_COLUMN_IDENTIFIER, "identifier", 0x80030002u},
      {"the sequence number", 6, XAL_COLUMN_SEQUENCE, "sequence number", 2},
      {"a reference", 9, XAL_COLUMN_REFERENCE, "first reference", 0x08000001u},
      {"a number as a reference", 15, XAL_COLUMN_REFERENCE, "second reference", 0},
      {"the details, before CR LF", 20, XAL_COLUMN_TEXT, "details", 0},
      {"a number as the identifier: no sequence number", 30, XAL_COLUMN_IDENTIFIER, "identifier", 2147680259u},
      {"a keyword in small letters", 40, XAL_COLUMN_REFERENCE, "first reference", 0x08000003u},
      {"the end marker", talk.size() - 3, XAL_COLUMN_END_MARKER, "end of the table", 0},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.text);
    const XalFieldFact* field = xal::table_facts::fieldAt(facts, c.offset);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->role, c.role);
    EXPECT_EQ(field->column, c.column);
    EXPECT_EQ(field->value, c.value);
  }
  // Offset 20 was one of the cases above, so a missing field would already have ended the test
  // before this pointer is used.
  const XalFieldFact* details = xal::table_facts::fieldAt(facts, 20);
  // The end is one past the last byte: the range is 17 to 26, and the CR at 26 stays outside it.
  EXPECT_EQ(talk.substr(details->start, details->end - details->start), "Hi there.");
  ASSERT_EQ(facts.entries.size(), 3u) << "two entries and the closing line";
  EXPECT_EQ(facts.entries[0].identifier, 0x80030002u);
  EXPECT_EQ(facts.entries[1].identifier, 2147680259u);
  EXPECT_EQ(facts.entries[2].identifier, 0u);
  // A field names its entry by index, so each index must fall within the entries, the closing
  // line's included.
  for (const XalFieldFact& field : facts.fields) EXPECT_LT(field.entry, facts.entries.size());
  EXPECT_TRUE(facts.diagnostics.empty());
}

TEST(TableFacts, ListItemsAndTheDeathNumber) {
  const XalTableFacts clue = factsOf(XAL_TABLE_CLUE, "PERPITEM\t1\tANOKI,67108870,\tA letter opener.\nEND OF FILE\t");
  // Each item of the list is a field of its own: ANOKI covers bytes 11 to 15 and the number 17 to
  // 24, so offsets 12 and 18 find different fields.
  const XalFieldFact* item = xal::table_facts::fieldAt(clue, 12);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->role, XAL_COLUMN_LIST_ITEM);
  EXPECT_EQ(item->value, 0x08000003u);
  EXPECT_EQ(xal::table_facts::fieldAt(clue, 18)->value, 67108870u);
  const XalTableFacts death = factsOf(XAL_TABLE_DEATH, "1,000\tYou fall.\nEND OF FILE\t");
  EXPECT_EQ(death.entries.at(0).identifier, 0x10000001u) << "the number stops at the separator";
}

TEST(TableFacts, TheColumnUnderACursorWhileALineIsTyped) {
  struct Case {
    const char* name;
    XalTableKind kind;
    std::string text;
    XalColumnRole role;
  };
  // The column depends on how the text before the cursor ended. A newline ends a talk entry, but a
  // character's description runs on over lines until a tab closes it, so the same newline means
  // more text after "The housekeeper" and a new identifier after the finished list "67108865,".
  const Case cases[] = {
      {"a new line starts with an identifier", XAL_TABLE_TALK, "HELLO\t1\tALAQUA\t0\tHi.\n", XAL_COLUMN_IDENTIFIER},
      {"after a keyword and a tab: the sequence number", XAL_TABLE_TALK, "HELLO\t", XAL_COLUMN_SEQUENCE},
      {"after the sequence number: a reference", XAL_TABLE_TALK, "HELLO\t1\t", XAL_COLUMN_REFERENCE},
      {"after a number: a reference at once", XAL_TABLE_TALK, "2147680259\t", XAL_COLUMN_REFERENCE},
      {"the details", XAL_TABLE_TALK, "HELLO\t1\tALAQUA\t0\t", XAL_COLUMN_TEXT},
      {"a clue's attached-to list", XAL_TABLE_CLUE, "PERPITEM\t1\t", XAL_COLUMN_LIST_ITEM},
      {"a character's locations", XAL_TABLE_CHARACTER, "ALAQUA\tAlaqua\tThe housekeeper.\t", XAL_COLUMN_LIST_ITEM},
      {"a description going on over lines", XAL_TABLE_CHARACTER, "ALAQUA\tAlaqua\tThe housekeeper\n", XAL_COLUMN_TEXT},
      {"after a finished character", XAL_TABLE_CHARACTER, "ALAQUA\tAlaqua\tThe housekeeper.\t67108865,\n",
       XAL_COLUMN_IDENTIFIER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const XalTableFacts facts = factsOf(c.kind, c.text);
    // The offset is one past the last byte, so the role has to come from what precedes the cursor
    // even where no field has begun yet.
    EXPECT_EQ(xal::table_facts::roleAt(facts, c.text, c.text.size()), c.role);
  }
}

TEST(TableFacts, DiagnosticsAreTheCheckersWithTheirMends) {
  // Two mistakes in one sample: a misspelt keyword, and an end marker without its closing tab.
  const std::string talk = "GOODBY\t1\tALAQUA\t0\tBye.\nEND OF FILE";
  const XalTableFacts facts = factsOf(XAL_TABLE_TALK, talk);
  // The indexing below relies on exactly two diagnostics, the keyword's first.
  ASSERT_EQ(facts.diagnostics.size(), 2u);
  EXPECT_EQ(facts.diagnostics[0].name, XAL_W_UNKNOWN_KEYWORD);
  ASSERT_EQ(facts.diagnostics[0].fixes.size(), 1u);
  EXPECT_EQ(facts.diagnostics[0].fixes[0].replacement, "GOODBYE");
  EXPECT_EQ(facts.diagnostics[1].level, XAL_LEVEL_ERROR);
  EXPECT_FALSE(facts.diagnostics[1].fixes.empty()) << "the tab after END OF FILE";
}

// The server asks the check for an index without the fields' texts, since it
// keeps the bytes: the facts it builds must be the same as from a full index.
TEST(TableFacts, AnIndexWithoutTextsGivesTheSameFacts) {
  struct Case {
    XalTableKind kind;
    std::string text;
  };
  const Case cases[] = {
      {XAL_TABLE_TALK, "hello\t2\tALAQUA\t0\tHi there.\r\n2147680259\tanoki\t0\tOh!\nEND OF FILE\t"},
      {XAL_TABLE_CHARACTER, "ALAQUA\tAlaqua\tThe housekeeper\nof the hall.\t67108865,67108867,\nEND OF FILE\t"},
      {XAL_TABLE_CLUE, "PERPITEM\t1\tANOKI,67108870,\tA letter opener.\nPERPITEM\t2\tCOMAN,\tA knife"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The first element is built from the index with texts, the second from the index without
    // them.
    XalTableFacts both[2];
    for (const bool texts : {true, false}) {
      XalCheckOptions options;
      options.indexes = true;
      options.indexTexts = texts;
      const XalHeardTable heard = xal::check::hearAlone(XalCheckTable("t.txt", c.kind, c.text), options, 0, 1);
      // Counting the fields that carry text proves that the option took effect. Otherwise the
      // comparison below could pass by comparing two equal indexes.
      size_t withText = 0;
      for (const XalIndexedEntry& entry : heard.entries) {
        for (const XalIndexedField& field : entry.fields) withText += field.text.empty() ? 0 : 1;
      }
      EXPECT_EQ(withText > 0, texts);
      // The table's bytes are passed along with the entries, so the facts can be worked out even
      // when the fields carry no text.
      xal::table_facts::indexEntries(c.text, c.kind, heard.entries, &both[texts ? 0 : 1]);
    }
    const XalTableFacts& full = both[0];
    const XalTableFacts& lean = both[1];
    ASSERT_EQ(full.fields.size(), lean.fields.size());
    // Two empty results would agree on everything, so at least one field is required.
    ASSERT_FALSE(full.fields.empty());
    for (size_t f = 0; f < full.fields.size(); ++f) {
      EXPECT_EQ(full.fields[f].start, lean.fields[f].start);
      EXPECT_EQ(full.fields[f].end, lean.fields[f].end);
      EXPECT_EQ(full.fields[f].role, lean.fields[f].role);
      EXPECT_EQ(full.fields[f].column, lean.fields[f].column);
      EXPECT_EQ(full.fields[f].value, lean.fields[f].value);
      EXPECT_EQ(full.fields[f].entry, lean.fields[f].entry);
    }
    ASSERT_EQ(full.entries.size(), lean.entries.size());
    for (size_t e = 0; e < full.entries.size(); ++e) {
      EXPECT_EQ(full.entries[e].start, lean.entries[e].start);
      EXPECT_EQ(full.entries[e].end, lean.entries[e].end);
      EXPECT_EQ(full.entries[e].identifier, lean.entries[e].identifier);
      EXPECT_EQ(full.entries[e].firstField, lean.entries[e].firstField);
      EXPECT_EQ(full.entries[e].fieldCount, lean.entries[e].fieldCount);
    }
  }
}

}  // namespace
