// Shown text: what a fix message and an editor's title make of a table's bytes.
#include "tools/xaledit/common/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ShownCase {
  std::string bytes;
  std::string shown;
};

TEST(ShownText, TabsLineEndsAndControlBytesVisibleLongTextsCut) {
  // The cut at 40 counts the bytes given, not the characters shown: 39 x and two tabs are 41
  // bytes, so the first tab still appears, as two characters, before the dots. The text with a NUL
  // needs its length of 5 spelled out, or it would end after the a.
  const ShownCase cases[] = {
      {"", ""},
      {"ALAQUA\t", "ALAQUA\\t"},
      {"a\r\nb", "a\\r\\nb"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {std::string("a\0b\x1A\x7F", 5), "a\\x00b\\x1A\\x7F"},
      {std::string(40, 'x'), std::string(40, 'x')},
      {std::string(41, 'x'), std::string(40, 'x') + "..."},
      {std::string(39, 'x') + "\t\t", std::string(39, 'x') + "\\t..."},
  };
  for (const ShownCase& c : cases) {
    EXPECT_EQ(xal::shown_text::of(c.bytes), c.shown) << c.bytes;
    EXPECT_EQ(xal::shown_text::quoted(c.bytes), "'" + c.shown + "'") << c.bytes;
  }
}

}  // namespace
