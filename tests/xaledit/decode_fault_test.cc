// Record files that no source table can give: each is refused at the record
// and byte that show it, and the records before it are still decoded.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/records.h"
#include "tests/xaledit/decode_fault_cases.h"
#include "tests/xaledit/decode_test_support.h"
#include "tools/registry/table_registry.h"

namespace {

using xaltest::kFaults;
using xaltest::kOneTalkRecords;  // 16 bytes
using xaltest::le32;
using xaltest::withNul;

std::string repeated(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(DecodeFault, EveryRecordNoSourceGivesIsRefusedWhereItShows) {
  for (const xaltest::FaultCase& c : kFaults) {
    SCOPED_TRACE(c.name);
    for (const XalDecodeFormat format : {XAL_DECODE_SOURCE, XAL_DECODE_ANNOTATED, XAL_DECODE_JSON}) {
      // The place of a fault must not hang on the output format, so the three formats are held to
      // the same record number and offsets.
      const xaltest::Decoded decoded = xaltest::decodeToText(c.records, c.kind, format);
      // The fault's fields are read only after this check. ASSERT leaves the whole test, so the
      // cases after a record file that decodes without fault are not run.
      ASSERT_TRUE(decoded.summary.faulty);
      EXPECT_EQ(decoded.summary.fault.recordNumber, c.recordNumber);
      EXPECT_EQ(decoded.summary.fault.recordOffset, c.recordOffset);
      EXPECT_EQ(decoded.summary.fault.offset, c.offset);
      EXPECT_NE(decoded.summary.fault.what.find(c.what), std::string::npos) << decoded.summary.fault.what;
      // Record numbers count from 1: a fault in record 2 leaves 1 decoded record, a fault in the
      // first leaves 0.
      EXPECT_EQ(decoded.summary.records, c.recordNumber - 1);
    }
  }
}

TEST(DecodeFault, RecordsBeforeTheFaultAreWrittenWithoutTheClosingLine) {
  // The second record starts at byte 16, behind the 16 bytes of the first. Its three 4-byte words
  // reach to byte 28, where the refused line feed stands.
  const xaltest::Decoded decoded = xaltest::decodeToText(kOneTalkRecords + le32(1) + le32(0) + le32(0) + withNul("\n"),
                                                         XAL_TABLE_TALK, XAL_DECODE_SOURCE);
  // No END OF FILE line follows, so the text of a broken record file cannot pass for a whole
  // table.
  EXPECT_EQ(decoded.text, "HELLO\t2\tALAQUA\t67108871\tabc\n");
  EXPECT_EQ(xal::decode::describeFault(decoded.summary.fault),
            "record 2 (at byte offset 16): a line feed in the details at byte offset 28 (a source ends the details at "
            "a line feed)");
}

// The longest texts that the compilers read are still records a source gives.
TEST(DecodeFault, TextsAtTheirLimitsAreNoFault) {
  // Both character rows fill the same lengths: 39 pairs and an "n" make 79 bytes of name, 49999
  // pairs make 99998 bytes of description.
  const struct {
    XalTableKind kind;
    std::string records;
  } kAtLimit[] = {
      {XAL_TABLE_CHARACTER, le32(1) + withNul(std::string(79, 'n')) + withNul(std::string(99998, 'd')) + le32(0)},
      // Each line feed after a carriage return costs its source one byte more than its record.
      {XAL_TABLE_CHARACTER, le32(1) + withNul(repeated("\r\n", 39) + "n") + withNul(repeated("\r\n", 49999)) + le32(0)},
      {XAL_TABLE_TALK, le32(1) + le32(2) + le32(3) + withNul(std::string(99997, 'x') + "\r")},
      {XAL_TABLE_TALK, le32(1) + le32(2) + le32(3) + withNul(std::string(99998, 'x'))},
      {XAL_TABLE_DEATH, le32(0x0FFFFFFFu) + le32(0) + withNul("")},
      {XAL_TABLE_COMMAND, le32(0) + withNul("")},
      {XAL_TABLE_CLUE, le32(0) + le32(0) + withNul("")},
  };
  xaltest::TempDir dir(xaltest::TempDir::kInMemory);
  for (const auto& c : kAtLimit) {
    SCOPED_TRACE(xal::table_kind::word(c.kind));
    const xaltest::Decoded decoded = xaltest::decodeToText(c.records, c.kind, XAL_DECODE_SOURCE);
    ASSERT_FALSE(decoded.summary.faulty) << xal::decode::describeFault(decoded.summary.fault);
    // Decoding without a fault is not enough: the decoded source must also compile back to the
    // same bytes, so a limit that differs between decoder and compiler shows here.
    EXPECT_EQ(xaltest::compileSource(c.kind, decoded.text, dir), c.records);
  }
}

TEST(DecodeFault, AnEmptyFileIsAnEmptyTable) {
  for (const XalTableKind kind : xal::registry::kinds()) {
    const xaltest::Decoded decoded = xaltest::decodeToText("", kind, XAL_DECODE_SOURCE);
    EXPECT_FALSE(decoded.summary.faulty);
    // No records is a whole table, not a cut one, so the closing line is written.
    EXPECT_EQ(decoded.text, "END OF FILE\t\n");
  }
}

}  // namespace
