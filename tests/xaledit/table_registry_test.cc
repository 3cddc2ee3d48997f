// The registry: every table is found by each of its names, its compiler's
// values are the description's, and its record parts name fields it has.
#include "tools/registry/table_registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/character/character.h"
#include "tools/clue/clue.h"
#include "tools/command/command.h"
#include "tools/death/death.h"
#include "tools/talk/talk.h"
#include "tools/xaledit/common/table_kind.h"

namespace {

// Lookups are compared by address, so they must return the very entry that all() holds, not an
// equal copy.
TEST(TableRegistry, EachTableIsFoundByEveryName) {
  std::set<uint32_t> classes;
  for (const XalRegisteredTable& table : xal::registry::all()) {
    const XalTableDescription& d = *table.description;
    EXPECT_EQ(xal::registry::ofKind(d.kind), &table) << d.word;
    EXPECT_EQ(xal::registry::ofWord(d.word), &table) << d.word;
    EXPECT_EQ(xal::registry::ofClass(d.classBits), &table) << d.word;
    EXPECT_EQ(xal::registry::ofFileName("some/folder/" + std::string(d.recordFile)), &table) << d.word;
    for (const std::string_view source : d.sourceFiles) {
      std::string shouted(source);
      // Only the letters a to z are shifted, so "characters.txt" becomes "CHARACTERS.TXT". With
      // the backslash path this checks that file names match in any case and behind either kind of
      // separator.
      for (char& c : shouted) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      EXPECT_EQ(xal::registry::ofFileName("C:\\game\\" + shouted), &table) << source;
    }
    // The insert fails on a repeated value: two tables sharing class bits could not both be found
    // by ofClass.
    EXPECT_TRUE(classes.insert(d.classBits).second) << d.word;
    EXPECT_EQ(d.classBits & KIND_MASK, d.classBits) << d.word;
  }
  const std::vector<XalTableKind> kinds = xal::registry::kinds();
  // The order matters as well as the contents, and wordsJoined below follows the same order.
  EXPECT_EQ(kinds, (std::vector<XalTableKind>{XAL_TABLE_CHARACTER, XAL_TABLE_TALK, XAL_TABLE_CLUE, XAL_TABLE_COMMAND,
                                              XAL_TABLE_DEATH}));
  // Words are case-sensitive, unlike file names, and a file name must match to its end.
  EXPECT_EQ(xal::registry::ofWord("Talk"), nullptr);
  EXPECT_EQ(xal::registry::ofFileName("talk.txt.bak"), nullptr);
  EXPECT_EQ(xal::registry::wordsJoined(), "character|talk|clue|command|death");
}

template <class Node>
void expectToolOf(const XalTool<Node>& tool, XalTableKind kind) {
  // The lookup result is dereferenced unchecked, so the kind passed in must be registered.
  const XalTableDescription& d = *xal::registry::ofKind(kind)->description;
  EXPECT_EQ(tool.kind, d.classBits);
  EXPECT_EQ(std::string_view(tool.defaultRecordFile), d.recordFile);
  EXPECT_EQ(tool.name, d.program);
  EXPECT_NE(tool.usage.find(d.program), std::string_view::npos);
  EXPECT_EQ(tool.layout->kind, d.classBits);
  EXPECT_EQ(tool.layout->echoes, d.echoes);
}

TEST(TableRegistry, CompilersTakeTheirValuesFromTheDescription) {
  expectToolOf(kCharacterTool, XAL_TABLE_CHARACTER);
  expectToolOf(kTalkTool, XAL_TABLE_TALK);
  expectToolOf(kClueTool, XAL_TABLE_CLUE);
  expectToolOf(kCommandTool, XAL_TABLE_COMMAND);
  expectToolOf(kDeathTool, XAL_TABLE_DEATH);
}

TEST(TableRegistry, FieldsAndPartsHangTogether) {
  for (const XalRegisteredTable& table : xal::registry::all()) {
    const XalTableDescription& d = *table.description;
    // front() and back() are undefined on an empty list, so this has to stop the test before they
    // are called.
    ASSERT_FALSE(d.fields.empty()) << d.word;
    EXPECT_EQ(d.fields.front().delimiter, '\t') << d.word;  // the frame reads every first field up to a tab
    EXPECT_EQ(d.fields.back().delimiter, '\n') << d.word;   // and every entry ends its line
    std::set<std::string_view> names;
    for (const XalFieldDescription& field : d.fields) {
      EXPECT_GT(field.buffer, 1u) << d.word << ' ' << field.name;
      EXPECT_TRUE(names.insert(field.name).second) << d.word << ' ' << field.name;
    }
    ASSERT_FALSE(d.parts.empty()) << d.word;
    EXPECT_EQ(d.parts.front().kind, XAL_PART_WORD) << d.word;  // every record starts with its identifier
    for (const XalRecordPart& part : d.parts) {
      // This bound must hold before the part's field is used as an index below. The cast keeps the
      // comparison signed, so a negative field passes here.
      ASSERT_LT(part.field, static_cast<int>(d.fields.size())) << d.word << ' ' << part.name;
      // A negative index marks a part tied to no field, which has no role to compare.
      if (part.field < 0) continue;
      const XalFieldRole role = d.fields[static_cast<size_t>(part.field)].role;
      const bool list = part.kind == XAL_PART_LIST || part.kind == XAL_PART_FIRST_OF_LIST;
      // Comparing the two truths checks both directions: a list part needs a list field, and a
      // list field may not feed another kind of part. The character table's locations part, for
      // example, points at field 3, whose role is XAL_ROLE_LIST.
      EXPECT_EQ(list, role == XAL_ROLE_LIST) << d.word << ' ' << part.name;
      EXPECT_EQ(part.kind == XAL_PART_TEXT, role == XAL_ROLE_NAME || role == XAL_ROLE_TEXT)
          << d.word << ' ' << part.name;
    }
  }
}

// What decode, diff and export show of a record part is the name of the field
// it takes, so that a designer reads one name for one thing. Two parts are
// made from their field rather than copied: the first word, the entry's
// identifier (a death's number with the class bits added), and the word that
// holds a list's first item, named for the list ("attached-to list" ->
// "attached-to word").
TEST(TableRegistry, EachPartIsNamedForTheFieldItTakes) {
  for (const XalRegisteredTable& table : xal::registry::all()) {
    const XalTableDescription& d = *table.description;
    EXPECT_EQ(d.parts.front().name, "identifier") << d.word;
    EXPECT_EQ(d.parts.front().field, 0) << d.word;
    for (const XalRecordPart& part : d.parts.subspan(1)) {
      SCOPED_TRACE(std::string(d.word) + " " + std::string(part.name));
      if (part.field < 0) {
        for (const XalFieldDescription& field : d.fields) EXPECT_NE(part.name, field.name);
        continue;
      }
      const std::string_view field = d.fields[static_cast<size_t>(part.field)].name;
      if (part.kind == XAL_PART_FIRST_OF_LIST) {
        ASSERT_TRUE(field.ends_with(" list")) << field;
        EXPECT_EQ(std::string(part.name), std::string(field.substr(0, field.size() - 4)) + "word");
      } else {
        EXPECT_EQ(part.name, field);
      }
    }
  }
}

}  // namespace
