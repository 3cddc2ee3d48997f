// The caret under a shown source line stands under the spot meant on a
// terminal: wide characters and emoji take two cells, combining marks none.
#include <gtest/gtest.h>

#include "tests/xaledit/check_support.h"
#include "tools/xaledit/common/utf8.h"

namespace {

// The caret line of the first diagnostic: its count of spaces before the caret.
size_t caretCells(const std::string& output) {
  const size_t caret = output.find("^\n");
  const size_t lineStart = output.rfind('\n', caret) + 1;
  return caret - lineStart;
}

TEST(Caret, PlacedByDisplayWidth) {
  struct Case {
    const char* name;  // the character's name field, before the location with a dropped item
    size_t cells;      // cells the name takes on a terminal
  };
  const Case cases[] = {
      {"Bob", 3},
      {"\xC3\x89lise", 5},              // É: one cell
      {"\xE5\x90\x8D\xE5\x89\x8D", 4},  // 名前: two cells each
      {"Ann\xF0\x9F\x98\x80", 5},       // an emoji: two cells
      {"Rene\xCC\x81", 4},              // e and a combining acute accent: four cells
  };
  for (const Case& c : cases) {
    const std::string table = "1\t" + std::string(c.name) + "\tA man\t67108865 67108866,\nEND OF FILE\t\n";
    const xalcheck::CheckRun run = xalcheck::check({XalCheckTable{"characters.txt", XAL_TABLE_CHARACTER, table}});
    ASSERT_FALSE(run.printed.empty()) << c.name;
    // One space of indent, "1" and an arrow, the name, an arrow, "A man", an arrow, "67108865 ".
    EXPECT_EQ(caretCells(run.output), 1 + 2 + c.cells + 1 + 5 + 1 + 9) << c.name << "\n" << run.output;
  }
}

TEST(Caret, WidthsOfCharacters) {
  EXPECT_EQ(xal::utf8::displayWidth("a"), 1u);
  EXPECT_EQ(xal::utf8::displayWidth("\xE5\x90\x8D"), 2u);      // 名
  EXPECT_EQ(xal::utf8::displayWidth("\xF0\x9F\x98\x80"), 2u);  // 😀
  EXPECT_EQ(xal::utf8::displayWidth("\xEF\xBC\xA1"), 2u);      // fullwidth A
  EXPECT_EQ(xal::utf8::displayWidth("\xCC\x81"), 0u);          // combining acute accent
  EXPECT_EQ(xal::utf8::displayWidth("\xC3\xA9"), 1u);          // é
  EXPECT_EQ(xal::utf8::displayWidth("\xFF"), 1u);              // no UTF-8: shown as one '?'
}

}  // namespace
