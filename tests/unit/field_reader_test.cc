// The field reader: delimiters, the sentinel, buffer limits and the end of input.
#include "core/field_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Runs the field reader over byte strings held in memory and compares each result code and text
// with a table, then probes the buffer limit and a failing read. A helper opens the source, reads
// one field per delimiter into a single reused buffer and returns copies, so a test looks at plain
// values after the source is closed. The limit tests repeat the same text with several block
// sizes, because the result must not depend on where a block ends. The last test swaps a file
// descriptor to tell a read error from the end of input.
struct Read {
  XalFieldResult result;
  std::string text;  // up to the first NUL
};

// Reads fields one after another from `bytes`, each up to its delimiter.
std::vector<Read> readFields(const std::string& bytes, const std::string& delimiters,
                             size_t capacity = xal::field_reader::kShortCapacity, size_t block = 3) {
  // The default block of 3 bytes makes even short fields cross block edges: the sentinel with its
  // tab is 12 bytes and so spans four blocks.
  XalSource source;
  xal::source_stream::openMemory(&source, bytes.data(), bytes.size(), block);
  // Filling the buffer with X makes a missing terminator show, as the byte at the field's length
  // must have been set to NUL by the reader.
  std::vector<char> buffer(capacity, 'X');
  XalField field{buffer.data(), capacity, 0};
  std::vector<Read> reads;
  // The loop goes on after a sentinel or a failure, so there is one entry per delimiter, whatever
  // the results.
  for (char d : delimiters) {
    const XalFieldResult r = fnXalEditGetField(&field, &source, d);
    EXPECT_LT(field.length, capacity);
    EXPECT_EQ(field.text[field.length], '\0');
    // The text is copied by the reported length, so for ab, NUL, cd the length itself must be 2.
    // The copy is needed because the next call writes into the same buffer.
    reads.push_back({r, std::string(field.text, field.length)});
  }
  xal::source_stream::close(&source);
  return reads;
}

struct FieldCase {
  const char* name;
  std::string bytes;
  std::string delimiters;
  std::vector<Read> expected;
};

// Texts with a NUL inside pass their length, since the plain constructor would stop at the NUL:
// ab, NUL, cd, tab, ef, tab make 9 bytes. The 0xFF text is split into two literals because the b
// would otherwise be taken as part of the hex escape.
const FieldCase kCases[] = {
    {"empty field", "\tx\t", "\t\t", {{XAL_FIELD_OK, ""}, {XAL_FIELD_OK, "x"}}},
    {"sentinel", "END OF FILE\t", "\t", {{XAL_FIELD_SENTINEL, "END OF FILE"}}},
    {"lower-case sentinel is text", "end of file\t", "\t", {{XAL_FIELD_OK, "end of file"}}},
    {"sentinel with a blank after it is text", "END OF FILE \t", "\t", {{XAL_FIELD_OK, "END OF FILE "}}},
    {"sentinel with a blank before it is text", " END OF FILE\t", "\t", {{XAL_FIELD_OK, " END OF FILE"}}},
    {"the delimiter is consumed", "ab\tcd\n", "\t\n", {{XAL_FIELD_OK, "ab"}, {XAL_FIELD_OK, "cd"}}},
    {"a tab field runs across line feeds", "a\nb\tc\n", "\t\n", {{XAL_FIELD_OK, "a\nb"}, {XAL_FIELD_OK, "c"}}},
    {"CR LF ends a line-feed field without the CR", "abc\r\n", "\n", {{XAL_FIELD_OK, "abc"}}},
    {"bare CR stays in the field", "a\rb\t", "\t", {{XAL_FIELD_OK, "a\rb"}}},
    {"NUL ends the text, reading goes on to the delimiter",
     std::string("ab\0cd\tef\t", 9),
     "\t\t",
     {{XAL_FIELD_OK, "ab"}, {XAL_FIELD_OK, "ef"}}},
    {"NUL before the sentinel words hides them", std::string("\0END OF FILE\t", 13), "\t", {{XAL_FIELD_OK, ""}}},
    {"sentinel followed by NUL is still the sentinel",
     std::string("END OF FILE\0x\t", 14),
     "\t",
     {{XAL_FIELD_SENTINEL, "END OF FILE"}}},
    {"end of input before the delimiter", "abc", "\t", {{XAL_FIELD_ENDED, "abc"}}},
    {"sentinel with a line feed is not closed", "END OF FILE\n", "\t", {{XAL_FIELD_ENDED, "END OF FILE\n"}}},
    {"0x1A ends the input", "ab\x1A\tcd\t", "\t", {{XAL_FIELD_ENDED, "ab"}}},
    {"empty input", "", "\t", {{XAL_FIELD_ENDED, ""}}},
    {"delimiters are compared as bytes",
     "a\xFF"
     "b\xFF",
     "\xFF",
     {{XAL_FIELD_OK, "a"}}},
};

TEST(FieldReader, ReadsFieldsUpToTheirDelimiters) {
  for (const FieldCase& c : kCases) {
    const std::vector<Read> reads = readFields(c.bytes, c.delimiters);
    // Stops a row whose delimiters and expected fields differ in number before the loop below
    // indexes past the shorter one.
    ASSERT_EQ(reads.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < reads.size(); ++i) {
      EXPECT_EQ(reads[i].result, c.expected[i].result) << c.name << ", field " << i;
      EXPECT_EQ(reads[i].text, c.expected[i].text) << c.name << ", field " << i;
    }
  }
}

TEST(FieldReader, FieldThatFillsTheBufferFits) {
  // With a block of 80 the 79 characters and their tab fill one block exactly; with 7 the tab
  // falls inside the twelfth block, and with 1 each byte is a block of its own.
  for (size_t block : {size_t{1}, size_t{7}, size_t{80}, size_t{4096}}) {
    const std::string longest(79, 'a');
    const auto reads = readFields(longest + "\t", "\t", 80, block);
    EXPECT_EQ(reads[0].result, XAL_FIELD_OK) << "block " << block;
    EXPECT_EQ(reads[0].text, longest);
  }
}

TEST(FieldReader, FieldOneLongerThanTheBufferIsRejected) {
  for (size_t block : {size_t{1}, size_t{7}, size_t{80}, size_t{4096}}) {
    // 80 characters and the terminating NUL would need 81 bytes, one more than the capacity.
    const auto reads = readFields(std::string(80, 'a') + "\t", "\t", 80, block);
    EXPECT_EQ(reads[0].result, XAL_FIELD_TOO_LONG) << "block " << block;
  }
  const auto longReads = readFields(std::string(99999, 'b') + "\n", "\n", xal::field_reader::kLongCapacity, 1 << 16);
  EXPECT_EQ(longReads[0].result, XAL_FIELD_TOO_LONG);
  const auto fits = readFields(std::string(99998, 'b') + "\n", "\n", xal::field_reader::kLongCapacity, 1 << 16);
  EXPECT_EQ(fits[0].result, XAL_FIELD_OK);
  EXPECT_EQ(fits[0].text.size(), 99998u);
}

TEST(FieldReader, CarriageReturnsDroppedBeforeCountingTheLimit) {
  // 79 characters and a CR LF fit: the CR is gone before the field is read.
  const auto reads = readFields(std::string(79, 'a') + "\r\n", "\n", 80, 5);
  // With blocks of 5 bytes, the CR is the last byte of the sixteenth block and the line feed the
  // first of the next, so the pair has to be recognized across a block edge.
  EXPECT_EQ(reads[0].result, XAL_FIELD_OK);
}

}  // namespace

namespace {

TEST(FieldReader, ReadErrorIsToldFromTheEndOfInput) {
  // /dev/null is read through the block buffer; a write-only descriptor in its
  // place makes the next read fail.
  XalSource source;
  ASSERT_EQ(xal::source_stream::openFile(&source, "/dev/null"), xal::source_stream::OPEN_OK);
  ASSERT_FALSE(source.direct);
  // The duplicate takes over the descriptor number that the source's FILE already uses, so the
  // source needs no change and its next read is refused by the kernel.
  const int writeOnly = ::open("/dev/null", O_WRONLY);
  ASSERT_GE(writeOnly, 0);
  ::dup2(writeOnly, fileno(source.file));
  ::close(writeOnly);
  char text[80];
  XalField field{text, sizeof text, 0};
  EXPECT_EQ(fnXalEditGetField(&field, &source, '\t'), XAL_FIELD_UNREADABLE);
  xal::source_stream::close(&source);

  // The counterpart: the same device with its descriptor left alone simply ends, which shows that
  // the result above came from the failed read and not from the device being empty.
  ASSERT_EQ(xal::source_stream::openFile(&source, "/dev/null"), xal::source_stream::OPEN_OK);
  EXPECT_EQ(fnXalEditGetField(&field, &source, '\t'), XAL_FIELD_ENDED);
  xal::source_stream::close(&source);
}

}  // namespace
