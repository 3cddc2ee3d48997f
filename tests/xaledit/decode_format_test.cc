// Each format of decode against reviewed fixtures: a small table of every
// kind with its traps (numbers that wrap, sequence numbers that carry into
// another keyword, carriage returns, tabs, bytes that are no UTF-8) compiled
// in-process and decoded as source, annotated and JSON.
#include <gtest/gtest.h>

#include <string>

#include "core/identifier.h"
#include "tests/xaledit/decode_test_support.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/common/identifier_name.h"
#include "tools/xaledit/common/utf8.h"

namespace {

// The slash at the end lets file names be appended as they are.
const std::string kFixtures = std::string(XAL_XALEDIT_FIXTURES) + "/decode/";

struct Format {
  XalDecodeFormat format;
  const char* extension;
};

constexpr Format kFormats[] = {
    {XAL_DECODE_SOURCE, ".source"}, {XAL_DECODE_ANNOTATED, ".annotated"}, {XAL_DECODE_JSON, ".json"}};

TEST(DecodeFormat, EveryKindInEveryFormatMatchesItsFixture) {
  xaltest::TempDir dir(xaltest::TempDir::kInMemory);
  for (const XalTableKind kind : xal::registry::kinds()) {
    const std::string source(xal::table_kind::sourceFileName(kind));
    // Four characters are cut, the dot and a three-letter extension: a name such as talk.txt gives
    // the stem talk, and its fixtures are talk.source, talk.annotated and talk.json.
    const std::string stem = kFixtures + source.substr(0, source.size() - 4);
    const std::string records = xaltest::compileSource(kind, xaltest::readFile(kFixtures + source), dir);
    // An empty record file would decode without a fault and test nothing, so the test stops here.
    ASSERT_FALSE(records.empty()) << source;
    for (const Format& format : kFormats) {
      SCOPED_TRACE(stem + format.extension);
      const xaltest::Decoded decoded = xaltest::decodeToText(records, kind, format.format);
      EXPECT_FALSE(decoded.summary.faulty);
      EXPECT_EQ(decoded.text, xaltest::readFile(stem + format.extension));
    }
  }
}

TEST(DecodeFormat, NumberedNamesTakeTheKeywordOfTheHighBits) {
  // The low 16 bits are the sequence number: 0x80030002 is HELLO with 2. One more than HELLO with
  // 0xFFFF carries into the high half and gives 0x80040000, which reads as GOODBYE with 0. An
  // identifier that is itself a keyword's value, such as 0x08000001, gives that keyword with 0,
  // and one that fits neither way gives an empty keyword with 0.
  const struct {
    uint32_t identifier;
    const char* keyword;
    uint32_t sequence;
  } kCases[] = {
      {0x80030002u, "HELLO", 2},  {0x80040000u, "GOODBYE", 0}, {0x2001FFFFu, "PERPITEM", 0xFFFF},
      {0x08000001u, "ALAQUA", 0}, {0x40000007u, "PUT", 0},     {0x40000012u, "", 0},
      {0x08000010u, "", 0},       {0x80000000u, "", 0},        {0u, "", 0},
      {0x800C0001u, "", 0},
  };
  for (const auto& c : kCases) {
    const XalNumberedName name = xal::identifier_name::numberedNameOf(c.identifier);
    EXPECT_EQ(name.keyword, c.keyword) << std::hex << c.identifier;
    EXPECT_EQ(name.sequence, c.sequence) << std::hex << c.identifier;
  }
}

TEST(DecodeFormat, AKeywordNamesItsValueAndSynonymsTheFirstOfTheirRow) {
  EXPECT_EQ(xal::identifier_name::keywordOf(0x40000001u), "GO");
  EXPECT_EQ(xal::identifier_name::keywordOf(0x40000008u), "LOOK");
  EXPECT_EQ(xal::identifier_name::keywordOf(0x4000000Du), "GREET");
  EXPECT_EQ(xal::identifier_name::keywordOf(0x080000FFu), "SHEROESHA");
  EXPECT_EQ(xal::identifier_name::keywordOf(0u), "");
  EXPECT_EQ(xal::identifier_name::classOf(KIND_ROOM | 3u), "room");
  // No class bit is set in 7, while the next value has all of them set and so belongs to no single
  // class.
  EXPECT_EQ(xal::identifier_name::classOf(7u), "none");
  EXPECT_EQ(xal::identifier_name::classOf(0xFFFFFFFFu), "mixed");
}

TEST(DecodeFormat, Utf8SequencesAreCheckedAsUnicodeDefinesThem) {
  // The refused rows are overlong forms (C0 AF, E0 80 AF), a surrogate (ED A0 80), a value above
  // U+10FFFF (F4 90 80 80), sequences cut short, a byte that UTF-8 does not use, and a
  // continuation byte without a lead.
  const struct {
    std::string bytes;
    bool valid;
  } kCases[] = {
      {"plain", true},     {"Caf\xC3\xA9", true},   {"\xE2\x82\xAC", true},  {"\xF0\x9F\x98\x80", true},
      {"\xC0\xAF", false}, {"\xE0\x80\xAF", false}, {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false},
      {"\xC3", false},     {"\xFF", false},         {"a\x80", false},        {"\xF0\x9F\x98", false},
  };
  for (size_t i = 0; i < sizeof kCases / sizeof kCases[0]; ++i) {
    // The case is named by its index, since the bytes themselves may not print.
    EXPECT_EQ(xal::utf8::isValid(kCases[i].bytes), kCases[i].valid) << "case " << i;
  }
}

}  // namespace
