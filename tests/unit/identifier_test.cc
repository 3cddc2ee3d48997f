// Number values, the keyword table and the two identifier rules.
#include "core/identifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/field_reader.h"
#include "core/keyword_table.h"
#include "core/parse_frame.h"
#include "tests/support/console.h"

namespace {

// Checks how texts become 32-bit identifiers, from plain decimal numbers up to a keyword combined
// with a sequence number. Number reading and keyword lookup are tested alone first, then the rule
// that tries the number and falls back to the keyword, and last the rule that may take a second
// field from the source. The keyword lookup upper-cases its argument in place, so the tests hand
// it copies and often compare the buffer afterwards as well as the value. A result of 0 means that
// neither a number nor a keyword was found, or that the number was 0.
struct NumberCase {
  const char* text;
  uint32_t value;
};

// Values wrap modulo 2 to the 32nd: 4294967297 leaves 1, and twenty nines leave 0x630FFFFF, the
// low half of 0x56BC75E2D630FFFFF. Leading white space and one sign are skipped, and reading stops
// at the first character that is no digit, so 0x10 gives 0.
const NumberCase kNumbers[] = {
    {"12", 12},
    {"+7", 7},
    {"7abc", 7},
    {"-1", 0xFFFFFFFFu},
    {"  42", 42},
    {"\n\t\v\f\r 9", 9},
    {"0x10", 0},
    {"", 0},
    {"abc", 0},
    {"+", 0},
    {"- 5", 0},
    {"+-5", 0},
    {"4294967295", 0xFFFFFFFFu},
    {"4294967296", 0},
    {"4294967297", 1},
    {"2147483648", 0x80000000u},
    {"-2147483648", 0x80000000u},
    {"99999999999999999999", 0x630FFFFFu},
    {"007", 7},
    {"1 2", 1},
};

TEST(NumberValue, ReadsDecimalLikeAtoiModulo2To32) {
  for (const NumberCase& c : kNumbers) EXPECT_EQ(xal::identifier::numberValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(KeywordTable, EveryKeywordYieldsItsValueInAnyCase) {
  for (const auto& k : xal::keyword_table::kTable) {
    std::string upper(k.word);
    EXPECT_EQ(fnXalEditGetID(upper.data()), k.value) << k.word;
    std::string lower(k.word);
    // This shift is right for capitals only, which the table is held to by a test further down.
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    EXPECT_EQ(fnXalEditGetID(lower.data()), k.value) << lower;
    EXPECT_EQ(lower, k.word) << "the text is upper-cased in place";
  }
}

TEST(KeywordTable, ValuesThatTheTableSpellsOut) {
  struct Known {
    std::string text;
    uint32_t value;
  };
  const Known known[] = {
      {"ALAQUA", 0x08000001u},    {"aLaQuA", 0x08000001u},          {"QIANRU", 0x0800000Fu},     {"RUSHI", 0x08000011u},
      {"SHEROESHA", 0x080000FFu}, {"HELLO", 0x80030000u},           {"GOODBYE", 0x80040000u},    {"GREET", 0x4000000Du},
      {"HI", 0x4000000Du},        {"CHECK", 0x40000008u},           {"LOOK", 0x40000008u},       {"WAIT", 0x40000013u},
      {"PERPITEM", 0x20010000u},  {"TYPEDEATHATLOCA", 0x20080000u}, {"GENFAILURE", 0x800B0000u},
  };
  // Each row is taken by value because the lookup writes capitals into its text.
  for (Known k : known) EXPECT_EQ(fnXalEditGetID(k.text.data()), k.value) << k.text;
}

TEST(KeywordTable, OnlyWholeExactTextsMatch) {
  // The bytes 0xE1 and 0xC1 are a and A with the top bit set, so a comparison that dropped that
  // bit would accept the last two texts. The others are a beginning, an extension or a padded form
  // of a keyword, or no keyword at all.
  for (std::string text :
       std::initializer_list<std::string>{"", " ALAQUA", "ALAQUA ", "ALAQ", "ALAQUAS", "LOOKS", "G", "END OF FILE",
                                          "PERPVERBALSIGHTX", std::string("ALAQUA\xE1", 7), "\xC1LAQUA"}) {
    EXPECT_EQ(fnXalEditGetID(text.data()), 0u) << '"' << text << '"';
  }
}

// A keyword with any one byte changed is no keyword: the whole text is compared.
TEST(KeywordTable, OneByteOffAnywhereIsNoKeyword) {
  for (const auto& keyword : xal::keyword_table::kTable) {
    for (size_t at = 0; at < keyword.word.size(); ++at) {
      std::string text(keyword.word);
      // A # occurs in no keyword, so the changed text cannot happen to be another one, as it could
      // with a letter.
      text[at] = '#';
      EXPECT_EQ(fnXalEditGetID(text.data()), 0u) << text;
    }
  }
}

TEST(KeywordTable, UpperCasingTouchesAsciiLettersOnly) {
  // The brace, the backquote and the at sign stand directly beside the letter ranges in ASCII and
  // would show a bound that is off by one. The final 1 is a literal of its own because it would
  // otherwise extend the hex escape.
  std::string text =
      "abz{`@\xE1\xFF"
      "1";
  fnXalEditGetID(text.data());
  EXPECT_EQ(text,
            "ABZ{`@\xE1\xFF"
            "1");
}

// Every byte value at every position of texts up to 79 bytes: texts are
// upper-cased eight bytes at a time and the rest one by one.
TEST(KeywordTable, UpperCasingOfEveryByteAtEveryPosition) {
  for (size_t length = 1; length < 80; ++length) {
    for (int b = 1; b < 256; ++b) {
      std::string text(length, 'q');
      // The result lies between 1 and 255, so no NUL cuts the text short. At a fixed position, b
      // running from 1 to 255 produces each of those values once.
      for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>((b + 37 * i) % 255 + 1);
      std::string expected = text;
      for (char& c : expected) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
      }
      fnXalEditGetID(text.data());
      ASSERT_EQ(text, expected) << "length " << length << ", first byte " << b;
    }
  }
}

// The lookup in a field buffer works on whole 16-byte vectors: the text is
// upper-cased and found the same, whatever stands after it in the buffer.
TEST(KeywordTable, LookupInAFieldBufferMatchesTheTextLookup) {
  for (size_t length = 0; length < 80; ++length) {
    for (int b = 1; b < 256; b += 3) {
      char buffer[80];
      // The lower-case q after the terminator is something that upper-casing could change, but
      // only the part up to the NUL is compared afterwards.
      std::memset(buffer, 'q', sizeof buffer);
      for (size_t i = 0; i < length; ++i) buffer[i] = static_cast<char>((b + 37 * i) % 255 + 1);
      buffer[length] = '\0';
      std::string text(buffer);
      const uint32_t expected = fnXalEditGetID(text.data());
      // Both the text length and the full capacity are passed; 80 bytes are exactly five vectors
      // of 16.
      ASSERT_EQ(xal::keyword_table::upperCaseAndFind(buffer, std::strlen(buffer), sizeof buffer), expected);
      ASSERT_EQ(std::string(buffer), text) << "length " << length << ", first byte " << b;
    }
  }
  for (const auto& k : xal::keyword_table::kTable) {
    // What follows the terminator may be zero, a capital or a small letter, and none of them may
    // be taken as part of the word.
    for (const char junk : {'\0', 'Q', 'z'}) {
      char buffer[80];
      std::memset(buffer, junk, sizeof buffer);
      std::string lower(k.word);
      for (char& c : lower) c = static_cast<char>(c | 0x20);
      // The extra byte copies the terminator, which the loop below relies on when it rewrites the
      // letters alone.
      std::memcpy(buffer, lower.c_str(), lower.size() + 1);
      EXPECT_EQ(xal::keyword_table::upperCaseAndFind(buffer, lower.size(), sizeof buffer), k.value) << k.word;
      EXPECT_EQ(std::string(buffer), k.word);
      for (size_t at = 0; at < k.word.size(); ++at) {
        // Restores the whole word first, or the # of the previous round would remain and more than
        // one byte would be wrong.
        std::memcpy(buffer, k.word.data(), k.word.size());
        buffer[at] = '#';
        EXPECT_EQ(xal::keyword_table::upperCaseAndFind(buffer, k.word.size(), sizeof buffer), 0u)
            << k.word << " at " << at;
      }
    }
  }
}

TEST(KeywordTable, NoKeywordYieldsTheGaps) {
  std::set<uint32_t> values;
  for (const auto& k : xal::keyword_table::kTable) values.insert(k.value);
  // This value lies between QIANRU at 0x0800000F and RUSHI at 0x08000011. The 0 checked last must
  // stay free because the lookup returns it when nothing matches.
  EXPECT_EQ(values.count(0x08000010u), 0u);
  EXPECT_EQ(values.count(0x40000012u), 0u);
  EXPECT_EQ(values.count(0u), 0u);
}

TEST(KeywordTable, EveryKeywordOccursOnceInCapitals) {
  std::set<std::string_view> words;
  for (const auto& k : xal::keyword_table::kTable) {
    EXPECT_TRUE(words.insert(k.word).second) << k.word;
    // A table word with a small letter could not be found, since the text is turned into capitals
    // before it is compared.
    for (char c : k.word) EXPECT_TRUE(c >= 'A' && c <= 'Z') << k.word;
    EXPECT_LE(k.word.size(), xal::keyword_table::kLongest);
  }
}

TEST(IdentifierRule, NumberFirstThenKeyword) {
  struct Case {
    std::string text;
    uint32_t value;
    std::string after;  // the buffer afterwards
  };
  // A number other than 0 wins and leaves the buffer alone, so 7look stays as it is. With 0 the
  // keyword lookup follows and upper-cases the text even when it finds nothing, which turns 0x10
  // into 0X10.
  const Case cases[] = {
      {"12", 12, "12"},
      {"-1", 0xFFFFFFFFu, "-1"},
      {"0x10", 0, "0X10"},
      {"0", 0, "0"},
      {"", 0, ""},
      {"alaqua", 0x08000001u, "ALAQUA"},
      {"\n7", 7, "\n7"},
      {" 7", 7, " 7"},
      {"nobody", 0, "NOBODY"},
      {"7look", 7, "7look"},
      {"\nlook", 0, "\nLOOK"},
  };
  for (Case c : cases) {
    // Copied before the first call, which may change c.text, so that the second form of the rule
    // starts from the same input.
    std::string buffered = c.text;
    EXPECT_EQ(xal::identifier::fromField(c.text.data()), c.value) << '"' << c.text << '"';
    EXPECT_EQ(c.text, c.after);
    // The same rule on a field just read, with its length known.
    buffered.resize(80, 'z');
    XalField field{buffered.data(), buffered.size(), c.text.size()};
    buffered[c.text.size()] = '\0';
    EXPECT_EQ(xal::identifier::fromField(&field), c.value) << '"' << c.text << '"';
    EXPECT_EQ(std::string(buffered.c_str()), c.after);
  }
}

// Runs the numbered-identifier rule on the first tab field of `bytes`.
struct Numbered {
  uint32_t identifier;
  XalStep step;
  std::string rest;
};

// Reads the first field itself, because the rule expects it to be in the short field already and
// fetches only a further one from the source.
Numbered numbered(const std::string& bytes) {
  XalParse parse{};
  XalArena arena;
  xaltest::Console console;
  parse.arena = &arena;
  parse.console = console.out();
  // The field points into the parse object itself, so that object must stay where it is while the
  // field is in use.
  parse.shortField = XalField{parse.shortText, sizeof parse.shortText, 0};
  xal::source_stream::openMemory(&parse.source, bytes.data(), bytes.size());
  Numbered n{};
  EXPECT_EQ(fnXalEditGetField(&parse.shortField, &parse.source, '\t'), XAL_FIELD_OK);
  n.step = xal::parse_frame::numberedIdentifier(&parse, &n.identifier);
  // Peeking does not consume the byte, so the loop moves the position on itself until a negative
  // value marks the end.
  for (int c; (c = xal::source_stream::peek(&parse.source)) >= 0; ++parse.source.pos) n.rest += static_cast<char>(c);
  xal::source_stream::close(&parse.source);
  return n;
}

TEST(NumberedIdentifierRule, KeywordSpendsTwoFieldsNumberOne) {
  struct Case {
    const char* bytes;
    uint32_t identifier;
    const char* rest;
  };
  // The sequence number is added, not merged bit by bit: HELLO is 0x80030000, and 65536 carries it
  // to 0x80040000, while PERPITEM with -1 drops from 0x20010000 to 0x2000FFFF. A first field that
  // is a number other than 0 is the whole identifier, so the field after it stays in the source.
  // As a sequence number, the sentinel text counts as 0 and does not end the parse.
  const Case cases[] = {
      {"HELLO\t3\tnext", 0x80030003u, "next"},
      {"hello\t3\tnext", 0x80030003u, "next"},
      {"2147680259\tnext", 0x80030003u, "next"},  // the decimal form of HELLO plus 3
      {"0\t7\tnext", 7u, "next"},
      {"nobody\t7\tnext", 7u, "next"},
      {"\t7\tnext", 7u, "next"},
      {"HELLO\tabc\tnext", 0x80030000u, "next"},
      {"HELLO\tEND OF FILE\tnext", 0x80030000u, "next"},
      {"HELLO\t65536\tnext", 0x80040000u, "next"},
      {"PERPITEM\t-1\tnext", 0x2000FFFFu, "next"},
      {"HELLO\t10\tnext", 0x8003000Au, "next"},
      {"5\tALAQUA\t", 5u, "ALAQUA\t"},
  };
  for (const Case& c : cases) {
    const Numbered n = numbered(c.bytes);
    EXPECT_EQ(n.step, XAL_STEP_GO_ON) << c.bytes;
    EXPECT_EQ(n.identifier, c.identifier) << c.bytes;
    EXPECT_EQ(n.rest, c.rest) << c.bytes;
  }
}

TEST(NumberedIdentifierRule, MissingSequenceNumberFails) {
  // The 3 has no tab after it, so the second field ends with the input and the step fails although
  // its digits are readable.
  const Numbered n = numbered("HELLO\t3");
  EXPECT_EQ(n.step, XAL_STEP_FAIL);
}

}  // namespace
