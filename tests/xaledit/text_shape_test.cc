// The shapes of a field's text the checks ask about: where the first byte that
// is not UTF-8 stands, the nearest keyword, numbers and quotes as other tools write them.
#include "tools/xaledit/common/text_shape.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/xaledit/common/utf8.h"

namespace {

struct Utf8Case {
  const char* name;
  size_t asciiBefore;  // plain letters before the bytes under test
  std::string bytes;   // the bytes under test
  size_t asciiAfter;   // plain letters after them
  size_t expected;     // offset of the first invalid byte, or npos
};

TEST(FirstInvalidUtf8, FindsTheFirstBadByteWhereverItStands) {
  constexpr size_t npos = std::string_view::npos;
  const Utf8Case cases[] = {
      {"all ASCII, many steps", 300, "", 0, npos},
      {"a Latin-1 byte first", 0, "\xE9", 200, 0},
      {"at the end of the first 64", 63, "\xE9", 100, 63},
      {"at the start of the second 64", 64, "\xE9", 100, 64},
      {"in the last 16 of a 64", 50, "\xE9", 100, 50},
      {"after several steps, near the end", 197, "\xE9", 2, 197},
      {"the last byte", 255, "\xE9", 0, 255},
      {"valid two bytes across a 64 edge", 63, "\xC3\xA9", 100, npos},
      {"valid three bytes across a 64 edge", 62, "\xE2\x86\x92", 100, npos},
      {"a sequence cut short by the end", 130, "\xE2\x86", 0, 130},
      {"a lone continuation byte after a step", 70, "\x80", 5, 70},
      {"an overlong form", 100, "\xC0\xAF", 30, 100},
      {"a surrogate", 80, "\xED\xA0\x80", 30, 80},
  };
  for (const Utf8Case& c : cases) {
    const std::string text = std::string(c.asciiBefore, 'a') + c.bytes + std::string(c.asciiAfter, 'b');
    EXPECT_EQ(xal::utf8::firstInvalid(text), c.expected) << c.name;
  }
}

}  // namespace

namespace {

struct MarkCase {
  const char* name;
  std::string text;
  size_t expected;
};

TEST(FirstTabOrNonAscii, StopsAtTheFirstOfEither) {
  constexpr size_t npos = std::string_view::npos;
  const std::string letters(100, 'a');
  const MarkCase cases[] = {
      {"empty", "", npos},
      {"plain letters", letters, npos},
      {"a tab first", "\t" + letters, 0},
      {"a tab at the end of the first 16", letters.substr(0, 15) + "\tb", 15},
      {"a tab at the start of the second 16", letters.substr(0, 16) + "\tb", 16},
      {"a tab in the short tail", letters.substr(0, 35) + "\t", 35},
      {"a byte past ASCII before a tab", letters.substr(0, 40) + "\xC3\xA9\t", 40},
      {"a tab before a byte past ASCII", letters.substr(0, 40) + "\t\xC3\xA9", 40},
      {"DEL is ASCII", letters.substr(0, 20) + "\x7F" + "b", npos},
      {"a tab at the end of the first 64", letters.substr(0, 63) + "\t" + letters, 63},
      {"a tab at the start of the second 64", letters.substr(0, 64) + "\t" + letters, 64},
      {"a byte past ASCII after two steps of 64", letters + letters.substr(0, 30) + "\xE9" + letters, 130},
      {"a tab after 64 with fewer than 64 after it", letters.substr(0, 70) + "\t", 70},
  };
  for (const MarkCase& c : cases) EXPECT_EQ(xal::text_shape::firstTabOrNonAscii(c.text), c.expected) << c.name;
}

}  // namespace

namespace {

// A swap of two neighbours is one slip, as a wrong letter is; a keyword is the
// mend only when no other is as near, and the hint names every one that is.
TEST(NearestKeywords, SwappedLettersAreOneSlipAndTiesAreNoMend) {
  const struct {
    const char* text;
    std::vector<std::string_view> nearest;
    const char* mend;  // onlyNearestKeyword: "" when there is none
  } cases[] = {
      {"HELO", {"HELLO", "HELP"}, ""},    // one letter from each
      {"EHLLO", {"HELLO"}, "HELLO"},      // a swap, not two substitutions
      {"eWst", {"EAST", "WEST"}, ""},     // one swap from WEST, one letter from EAST
      {"MIALA", {"FIALA", "IMALA"}, ""},  // one swap from IMALA, one letter from FIALA
      {"IMALA", {"IMALA"}, "IMALA"},      // the keyword itself
      {"ALAQA", {"ALAQUA"}, "ALAQUA"},   {"XYZZYX", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(xal::text_shape::nearestKeywords(c.text), c.nearest);
    EXPECT_EQ(xal::text_shape::onlyNearestKeyword(c.text), std::string_view(c.mend));
  }
}

TEST(HexNumber, ProgrammersNumbersOfThirtyTwoBitsAtMost) {
  struct HexCase {
    const char* text;
    bool hex;
    uint32_t value;
  };
  const HexCase cases[] = {
      {"0x0800000A", true, 0x0800000Au},
      {"0Xffffffff", true, 0xFFFFFFFFu},
      {"0x1", true, 1},
      {"0x", false, 0},
      {"0x100000000", false, 0},
      {"0x04g", false, 0},
      {"x0800000A", false, 0},
      {"134217738", false, 0},
  };
  for (const HexCase& c : cases) {
    uint32_t value = 0;
    EXPECT_EQ(xal::text_shape::hexNumber(c.text, &value), c.hex) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(UnquoteTypographic, TheQuotesAWordProcessorPutsAroundAWord) {
  struct QuoteCase {
    const char* text;
    const char* inner;  // null: not wrapped in typographic quotes
  };
  const QuoteCase cases[] = {
      {"\xE2\x80\x9C"
       "ALAQUA\xE2\x80\x9D",
       "ALAQUA"},
      {"\xE2\x80\x98"
       "COMAN\xE2\x80\x99",
       "COMAN"},
      {"\xE2\x80\x9E"
       "67108865\xE2\x80\x9C",
       "67108865"},
      {"\xC2\xAB"
       "ALAQUA\xC2\xBB",
       "ALAQUA"},
      {"\xE2\x80\x9C"
       "ALAQUA",
       nullptr},
      {"ALAQUA\xE2\x80\x9D", nullptr},
      {"\"ALAQUA\"", nullptr},
      {"\xE2\x80\x9C"
       "He said \xE2\x80\x98no\xE2\x80\x99\xE2\x80\x9D",
       nullptr},
      {"\xE2\x80\x9C\xE2\x80\x9D", nullptr},
  };
  for (const QuoteCase& c : cases) {
    std::string_view inner;
    const bool wrapped = xal::text_shape::unquoteTypographic(c.text, &inner);
    EXPECT_EQ(wrapped, c.inner != nullptr) << c.text;
    if (wrapped && c.inner != nullptr) {
      EXPECT_EQ(inner, c.inner) << c.text;
    }
  }
}

}  // namespace
