// Record files that no source table can give: each is refused at the record
// and byte that show it, and the records before it are still decoded.
#include <gtest/gtest.h>

#include <string>

#include "decode_test_support.h"

namespace {

std::string word(uint32_t value) {
  const char bytes[4] = {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                         static_cast<char>(value >> 24)};
  return std::string(bytes, 4);
}

std::string text(const std::string& bytes) { return bytes + std::string(1, '\0'); }

std::string repeated(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

struct FaultCase {
  const char* name;
  XalTableKind kind;
  std::string records;
  uint64_t recordNumber;
  uint64_t recordOffset;
  uint64_t offset;
  const char* what;  // part of the fault's wording
};

const std::string kTalkRecord = word(0x80030002u) + word(0x08000001u) + word(7) + text("abc");  // 16 bytes

const FaultCase kFaults[] = {
    {"talk cut in its identifier", XAL_TABLE_TALK, std::string("\x02\x00\x03", 3), 1, 0, 0,
     "ends inside the identifier"},
    {"talk cut in a reference", XAL_TABLE_TALK, word(1) + std::string("\x01", 1), 1, 0, 4,
     "ends inside the first reference"},
    {"talk details without their 0x00", XAL_TABLE_TALK, word(1) + word(2) + word(3) + "abc", 1, 0, 12,
     "runs to the end of the file"},
    {"talk details with a line feed", XAL_TABLE_TALK, word(1) + word(2) + word(3) + text("ab\ncd"), 1, 0, 14,
     "a line feed in the details"},
    {"a second talk record with a line feed", XAL_TABLE_TALK, kTalkRecord + word(1) + word(0) + word(0) + text("\n"), 2,
     16, 28, "a line feed in the details"},
    {"talk details that are the sentinel", XAL_TABLE_TALK, word(1) + word(2) + word(3) + text("END OF FILE"), 1, 0, 12,
     "END OF FILE"},
    {"talk details with the byte that ends a source", XAL_TABLE_TALK, word(1) + word(2) + word(3) + text("a\x1A"), 1, 0,
     13, "0x1A"},
    {"talk details longer than the compiler reads", XAL_TABLE_TALK,
     word(1) + word(2) + word(3) + text(std::string(99999, 'x')), 1, 0, 12, "99999 bytes long, more than the 99998"},
    {"character name with a tab", XAL_TABLE_CHARACTER, word(1) + text("a\tb") + text("") + word(0), 1, 0, 5,
     "a tab in the name"},
    {"character name of 80 bytes", XAL_TABLE_CHARACTER, word(1) + text(std::string(80, 'n')) + text("") + word(0), 1, 0,
     4, "80 bytes long, more than the 79"},
    {"character description with a tab", XAL_TABLE_CHARACTER, word(1) + text("a") + text("x\ty") + word(0), 1, 0, 7,
     "a tab in the description"},
    {"character description that is the sentinel", XAL_TABLE_CHARACTER,
     word(1) + text("a") + text("END OF FILE") + word(0), 1, 0, 6, "END OF FILE"},
    {"character locations without their zero word", XAL_TABLE_CHARACTER, word(1) + text("a") + text("b") + word(5), 1,
     0, 12, "location list (no zero word closes it)"},
    {"character cut inside a location", XAL_TABLE_CHARACTER,
     word(1) + text("a") + text("b") + word(5) + std::string("\x00\x00", 2), 1, 0, 12, "(2 of its 4 bytes)"},
    {"clue record of seven bytes", XAL_TABLE_CLUE, word(0x20010001u) + std::string("\x01\x00\x00", 3), 1, 0, 4,
     "ends inside the attached-to word"},
    {"clue details with a line feed", XAL_TABLE_CLUE, word(0x20010001u) + word(0) + text("\n"), 1, 0, 8,
     "a line feed in the details"},
    {"command data with a line feed", XAL_TABLE_COMMAND, word(0x40000008u) + text("look\n"), 1, 0, 8,
     "a line feed in the data"},
    {"death identifier of the number 0", XAL_TABLE_DEATH, word(0x10000000u) + word(0) + text("x"), 1, 0, 0, "number 0"},
    {"death second word not 0", XAL_TABLE_DEATH, word(0x10000001u) + word(1) + text("x"), 1, 0, 4,
     "second word is not 0"},
    {"death description with a line feed", XAL_TABLE_DEATH, word(0x10000001u) + word(0) + text("a\n"), 1, 0, 9,
     "a line feed in the description"},
};

TEST(DecodeFault, EveryRecordNoSourceGivesIsRefusedWhereItShows) {
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.name);
    for (const XalDecodeFormat format : {XAL_DECODE_SOURCE, XAL_DECODE_ANNOTATED, XAL_DECODE_JSON}) {
      const xaltest::Decoded decoded = xaltest::decodeToText(c.records, c.kind, format);
      ASSERT_TRUE(decoded.summary.faulty);
      EXPECT_EQ(decoded.summary.fault.recordNumber, c.recordNumber);
      EXPECT_EQ(decoded.summary.fault.recordOffset, c.recordOffset);
      EXPECT_EQ(decoded.summary.fault.offset, c.offset);
      EXPECT_NE(decoded.summary.fault.what.find(c.what), std::string::npos) << decoded.summary.fault.what;
      EXPECT_EQ(decoded.summary.records, c.recordNumber - 1);
    }
  }
}

TEST(DecodeFault, RecordsBeforeTheFaultAreWrittenWithoutTheClosingLine) {
  const xaltest::Decoded decoded =
      xaltest::decodeToText(kTalkRecord + word(1) + word(0) + word(0) + text("\n"), XAL_TABLE_TALK, XAL_DECODE_SOURCE);
  EXPECT_EQ(decoded.text, "HELLO\t2\tALAQUA\t7\tabc\n");
  EXPECT_EQ(xal::decode::describeFault(decoded.summary.fault),
            "record 2 (at byte offset 16): a line feed in the details at byte offset 28 (a source ends the details at "
            "a line feed)");
}

// The longest texts that the compilers read are still records a source gives.
TEST(DecodeFault, TextsAtTheirLimitsAreNoFault) {
  const struct {
    XalTableKind kind;
    std::string records;
  } kAtLimit[] = {
      {XAL_TABLE_CHARACTER, word(1) + text(std::string(79, 'n')) + text(std::string(99998, 'd')) + word(0)},
      // Each line feed after a carriage return costs its source one byte more than its record.
      {XAL_TABLE_CHARACTER, word(1) + text(repeated("\r\n", 39) + "n") + text(repeated("\r\n", 49999)) + word(0)},
      {XAL_TABLE_TALK, word(1) + word(2) + word(3) + text(std::string(99997, 'x') + "\r")},
      {XAL_TABLE_TALK, word(1) + word(2) + word(3) + text(std::string(99998, 'x'))},
      {XAL_TABLE_DEATH, word(0x0FFFFFFFu) + word(0) + text("")},
      {XAL_TABLE_COMMAND, word(0) + text("")},
      {XAL_TABLE_CLUE, word(0) + word(0) + text("")},
  };
  xaltest::ScratchDir dir;
  for (const auto& c : kAtLimit) {
    SCOPED_TRACE(xal::kinds::word(c.kind));
    const xaltest::Decoded decoded = xaltest::decodeToText(c.records, c.kind, XAL_DECODE_SOURCE);
    ASSERT_FALSE(decoded.summary.faulty) << xal::decode::describeFault(decoded.summary.fault);
    EXPECT_EQ(xaltest::compileSource(c.kind, decoded.text, dir), c.records);
  }
}

TEST(DecodeFault, AnEmptyFileIsAnEmptyTable) {
  for (const XalTableKind kind : xal::kinds::kAll) {
    const xaltest::Decoded decoded = xaltest::decodeToText("", kind, XAL_DECODE_SOURCE);
    EXPECT_FALSE(decoded.summary.faulty);
    EXPECT_EQ(decoded.text, "END OF FILE\t\n");
  }
}

}  // namespace
