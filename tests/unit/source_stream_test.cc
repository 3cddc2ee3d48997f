// The reading layer's text conventions, at every block size so that a carriage
// return or a 0x1A on a block boundary is handled like one inside a block.
#include "core/source_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "core/byte_scan.h"

namespace {

// Reads text through the source stream and compares the characters that come out with those
// expected, then checks the byte scan against a plain loop. readAll follows the order a reader
// needs: open, then peek and advance pos until peek turns negative, then close. The stream does
// not move by itself, so the caller's step on pos is what consumes a character. Small block sizes
// push the special bytes onto block boundaries, where the decision about a carriage return needs
// the next block.
std::string readAll(const std::string& bytes, size_t blockSize) {
  XalSource source;
  EXPECT_EQ(xal::source_stream::openMemory(&source, bytes.data(), bytes.size(), blockSize),
            xal::source_stream::OPEN_OK);
  std::string seen;
  for (int c; (c = xal::source_stream::peek(&source)) >= 0; ++source.pos) seen += static_cast<char>(c);
  xal::source_stream::close(&source);
  return seen;
}

struct TextCase {
  const char* name;
  std::string raw;
  std::string seen;
};

// A carriage return is dropped only when a line feed comes directly after it. In "a\r\r\nb" the
// first one is followed by another carriage return and stays, the second goes, which leaves
// "a\r\nb".
const TextCase kTextCases[] = {
    {"plain text passes unchanged", "ab\tc\n", "ab\tc\n"},
    {"carriage return before line feed is dropped", "abc\r\ndef\r\n", "abc\ndef\n"},
    {"bare carriage return is kept", "a\rb", "a\rb"},
    {"carriage return at the very end is kept", "ab\r", "ab\r"},
    {"two carriage returns before a line feed keep the first", "a\r\r\nb", "a\r\nb"},
    {"0x1A ends the input",
     "ab\x1A"
     "cd\n",
     "ab"},
    {"carriage return before 0x1A is kept", "a\r\x1A\n", "a\r"},
    {"0x1A first gives nothing",
     "\x1A"
     "abc",
     ""},
    {"NUL bytes are ordinary", std::string("a\0b", 3), std::string("a\0b", 3)},
    {"empty input", "", ""},
    {"lone carriage return and line feed", "\r\n", "\n"},
};

TEST(SourceStream, AppliesTextConventionsAtEveryBlockSize) {
  for (const TextCase& c : kTextCases) {
    // At size 1 a carriage return is the last byte of its block, so its line feed is found only
    // after the next block is read.
    for (size_t block : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, xal::source_stream::kDefaultBlock}) {
      EXPECT_EQ(readAll(c.raw, block), c.seen) << c.name << ", block size " << block;
    }
  }
}

TEST(SourceStream, AllByteValuesButControlsSurvive) {
  std::string raw;
  // Bytes from 0x80 up must come back from peek as positive numbers. One returned as a negative
  // char would look like the end of input and cut the result short.
  for (int b = 0; b < 256; ++b) {
    if (b != 0x1A && b != '\r') raw += static_cast<char>(b);
  }
  EXPECT_EQ(readAll(raw, 7), raw);
}

TEST(SourceStream, RefusesMissingFilesAndDirectories) {
  XalSource source;
  EXPECT_EQ(xal::source_stream::openFile(&source, "/nonexistent/xal/source.txt"), xal::source_stream::OPEN_FAILED);
  // A directory can be opened for reading on Linux, so it has to be refused separately from a path
  // that does not exist.
  EXPECT_EQ(xal::source_stream::openFile(&source, "/"), xal::source_stream::OPEN_FAILED);
}

TEST(SourceStream, PeekDoesNotConsume) {
  XalSource source;
  const std::string bytes = "xy";
  xal::source_stream::openMemory(&source, bytes.data(), bytes.size(), 1);
  EXPECT_EQ(xal::source_stream::peek(&source), 'x');
  EXPECT_EQ(xal::source_stream::peek(&source), 'x');
  ++source.pos;
  EXPECT_EQ(xal::source_stream::peek(&source), 'y');
  ++source.pos;
  EXPECT_EQ(xal::source_stream::peek(&source), -1);
  // The end of input and a read failure are told apart by this flag, which stays false at a normal
  // end.
  EXPECT_FALSE(source.failed);
  xal::source_stream::close(&source);
}

}  // namespace

namespace {

// The scan for a delimiter or a special byte against a plain loop: every byte
// value at every position of runs up to 200 bytes, before a second hit.
TEST(ByteScan, FindsTheFirstDelimiterCarriageReturnNulOrSubstitute) {
  for (const char delimiter : {'\t', '\n', ','}) {
    // The reference result: the index of the first hit, or -1 when the run has none.
    const auto plain = [delimiter](const std::string& s) -> long {
      for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == delimiter || s[i] == '\r' || s[i] == '\0' || s[i] == 0x1A) return static_cast<long>(i);
      }
      return -1;
    };
    // The lengths lie on and beside multiples of 16, 32 and 64, so that both whole steps of a wide
    // scan and its leftover tail are exercised.
    for (size_t size : {size_t{1}, size_t{15}, size_t{16}, size_t{31}, size_t{32}, size_t{33}, size_t{63}, size_t{64},
                        size_t{65}, size_t{200}}) {
      for (int b = 0; b < 256; ++b) {
        for (size_t at = 0; at < size; ++at) {
          std::string run(size, 'a');
          run[at] = static_cast<char>(b);
          // A second hit seven bytes on catches a scan that reports a later match. With size 16
          // and an ordinary byte at 3, the delimiter at 10 is the answer; with the ordinary byte
          // at 10 there is no room for a second hit and the answer is -1.
          if (at + 7 < size) run[at + 7] = at % 2 ? delimiter : '\r';
          const long expected = plain(run);
          const char* hit = xal::byte_scan::findByteOrTextSpecial(run.data(), run.size(), delimiter);
          // A null result is turned into -1 first, since a null pointer must not be subtracted
          // from.
          ASSERT_EQ(hit == nullptr ? -1 : hit - run.data(), expected)
              << "size " << size << ", byte " << b << " at " << at;
#if defined(__SSE2__)
          hit = xal::byte_scan::findByteOrTextSpecialSse2(run.data(), run.size(), delimiter);
          ASSERT_EQ(hit == nullptr ? -1 : hit - run.data(), expected)
              << "16 at a time, size " << size << ", byte " << b;
#endif
        }
      }
    }
  }
}

}  // namespace
