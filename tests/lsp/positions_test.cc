// Byte offsets and editor positions: UTF-16 code units after non-ASCII and
// invalid UTF-8, bytes for a UTF-8 client, line ends of every kind, clamping.
#include "tools/xaledit/lsp/positions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the conversion between byte offsets and line and character positions in both directions.
// Each row of the table gives one offset and its expected column in both encodings; the text is
// indexed once and the index serves every conversion of that row. The later tests cover positions
// outside the text and an empty text.
struct Case {
  const char* name;
  std::string text;
  size_t offset;
  uint32_t line;
  // Both columns count from the start of the line, not of the text.
  uint32_t utf16;
  uint32_t utf8;
};

const Case kCases[] = {
    {"ASCII", "HELLO\t2\tALAQUA", 8, 0, 8, 8},
    {"two-byte letters", "Zo\xC3\xAB\t\xC3\xA9X", 7, 0, 5, 7},
    {"a three-byte sign", "\xE2\x82\xAC\tX", 4, 0, 2, 4},
    {"an emoji is two code units", "\xF0\x9F\x98\x80\tX", 5, 0, 3, 5},
    {"a stray continuation byte counts one", "\x80\x80X", 2, 0, 2, 2},
    {"a truncated sequence counts one a byte", "\xE2\x82\tX", 3, 0, 3, 3},
    {"an overlong form counts one a byte", "\xC0\xAFX", 2, 0, 2, 2},
    {"an encoded surrogate counts one a byte", "\xED\xA0\x80X", 3, 0, 3, 3},
    {"a byte order mark", "\xEF\xBB\xBFHELLO", 4, 0, 2, 4},
    {"after LF", "A\nB\xC3\xA9X", 5, 1, 2, 3},
    {"after CR LF", "A\r\nB\xC3\xA9X", 6, 1, 2, 3},
    {"after a lone CR", "A\rBX", 3, 1, 1, 1},
    {"the end of the text", "AB\n", 3, 1, 0, 0},
};

TEST(Positions, OffsetsBecomeLineAndCharacter) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const XalLineIndex lines = xal::positions::indexLines(c.text);
    const XalTextPosition utf16 = xal::positions::positionOf(c.text, lines, c.offset, false);
    EXPECT_EQ(utf16.line, c.line);
    EXPECT_EQ(utf16.character, c.utf16);
    EXPECT_EQ(xal::positions::positionOf(c.text, lines, c.offset, true).character, c.utf8);
    // And back again.
    EXPECT_EQ(xal::positions::offsetOf(c.text, lines, utf16, false), c.offset);
    EXPECT_EQ(xal::positions::offsetOf(c.text, lines, XalTextPosition{c.line, c.utf8}, true), c.offset);
  }
}

TEST(Positions, PositionsPastTheEndAreClamped) {
  const std::string text = "AB\r\nCD\xF0\x9F\x98\x80";
  const XalLineIndex lines = xal::positions::indexLines(text);
  EXPECT_EQ(xal::positions::offsetOf(text, lines, {0, 99}, false), 2u) << "the end of the line, before CR LF";
  EXPECT_EQ(xal::positions::offsetOf(text, lines, {7, 0}, false), text.size());
  // The largest 32-bit column: added to the line start 4 in 32 bits it would wrap round to 3.
  EXPECT_EQ(xal::positions::offsetOf(text, lines, {1, 4294967295u}, true), text.size());
  EXPECT_EQ(xal::positions::positionOf(text, lines, 1000, false).line, 1u);
  // Inside a surrogate pair the offset stays on a whole character.
  EXPECT_EQ(xal::positions::offsetOf(text, lines, {1, 3}, false), text.size());
}

TEST(Positions, AnEmptyTextHasOneLine) {
  const XalLineIndex lines = xal::positions::indexLines("");
  EXPECT_EQ(lines.starts.size(), 1u);
  EXPECT_EQ(xal::positions::offsetOf("", lines, {3, 3}, false), 0u);
}

// An edit of any bytes anywhere, line ends among them (a CR LF split or
// joined, a lone CR at the end), leaves the index the new text would get.
TEST(Positions, TheIndexFollowsEveryEdit) {
  const std::string pieces[] = {"", "a", "\n", "\r", "\r\n", "\n\r", "x\ry", "\t\n\n"};
  const std::string texts[] = {"", "\r", "ab\ncd", "ab\r\ncd\r", "a\rb\r\n\nc\r", "\n\r\n\r"};
  for (const std::string& text : texts) {
    for (size_t start = 0; start <= text.size(); ++start) {
      for (size_t removed = 0; start + removed <= text.size(); ++removed) {
        for (const std::string& inserted : pieces) {
          std::string changed = text;
          changed.replace(start, removed, inserted);
          XalLineIndex lines = xal::positions::indexLines(text);
          xal::positions::reindex(&lines, changed, start, removed, inserted.size());
          ASSERT_EQ(lines.starts, xal::positions::indexLines(changed).starts)
              << "'" << text << "', " << removed << " bytes at " << start << " replaced by '" << inserted << "'";
        }
      }
    }
  }
}

}  // namespace
