// The output stream: buffering, large writes, write errors, and the word,
// decimal and hex formats that the record files and echoes use.
#include "core/out_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/console.h"

namespace {

// Writes through the output stream to memory, to a test console and to a file that refuses writes,
// and compares the bytes that arrive. Small and very large pieces are mixed because a piece that
// does not fit beside the buffered bytes must still come out after them. The formatting tests pin
// the byte order of words and the width of hex numbers, first by literal values and then against
// printf.
TEST(OutStream, MemoryStreamGrowsToHoldEverything) {
  XalOut out;
  xal::out_stream::openMemory(&out);
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    // Each thirteenth piece has 70000 bytes and the others fewer than 50, some of them none, so
    // growth is forced both by small steps and by single large ones.
    const std::string piece(static_cast<size_t>(i % 13 == 0 ? 70000 : i % 50), static_cast<char>('a' + i % 26));
    xal::out_stream::text(&out, piece);
    xal::out_stream::byte(&out, '|');
    // The three marks are expected in any case, so a reservation that yields null shows up as a
    // difference at the end. Commit takes the address just past the last byte written.
    if (char* at = xal::out_stream::reserve(&out, 3)) {
      at[0] = at[1] = at[2] = '#';
      xal::out_stream::commit(&out, at + 3);
    }
    expected += piece + "|###";
  }
  EXPECT_TRUE(xal::out_stream::flush(&out));
  EXPECT_FALSE(out.failed);
  EXPECT_TRUE(std::string(out.buffer, out.used) == expected);
  EXPECT_TRUE(xal::out_stream::close(&out));
}

TEST(OutStream, FormatsWordsAndHex) {
  xaltest::Console c;
  xal::out_stream::word(c.out(), 0x1000000Au);
  xal::out_stream::word(c.out(), 0x12345678u);  // four different bytes: none may trade places
  xal::out_stream::hex(c.out(), 0);
  xal::out_stream::byte(c.out(), ' ');
  xal::out_stream::hex(c.out(), 0xABCDEFu);
  xal::out_stream::byte(c.out(), ' ');
  xal::out_stream::hex(c.out(), 0x55D4C3A2B2C0ull);
  xal::out_stream::byte(c.out(), ' ');
  xal::out_stream::hex(c.out(), 0x89ABCDEFu);
  xal::out_stream::byte(c.out(), ' ');
  xal::out_stream::decimal(c.out(), 99998);
  // A word goes out lowest byte first, so 0x1000000A becomes 0A 00 00 10. The explicit length 8
  // keeps the zero bytes of the literal.
  EXPECT_EQ(c.text(), std::string("\x0A\0\0\x10\x78\x56\x34\x12", 8) + "00000000 00ABCDEF 55D4C3A2B2C0 89ABCDEF 99998");
  // The ninth zero byte ends the string for the comparison, because hex8 writes eight digits and
  // no terminator.
  char digits[9] = {};
  EXPECT_EQ(xal::out_stream::hex8(digits, 0x1A2B3C4Du), digits + 8);
  EXPECT_STREQ(digits, "1A2B3C4D");
}

TEST(OutStream, LargeWritesPassThroughInOrder) {
  xaltest::Console c;
  // More than twice the buffer, so the text cannot be held whole, and the a buffered before it has
  // to reach the file first.
  const std::string big(xal::out_stream::kDefaultBuffer * 2 + 3, 'z');
  xal::out_stream::text(c.out(), "a");
  xal::out_stream::text(c.out(), big);
  xal::out_stream::text(c.out(), "b");
  EXPECT_EQ(c.text(), "a" + big + "b");
}

TEST(OutStream, WriteErrorIsRemembered) {
  // A stream opened for reading takes no bytes.
  std::FILE* readOnly = std::fopen("/dev/null", "rb");
  ASSERT_NE(readOnly, nullptr);
  XalOut out;
  // With a buffer of 8 bytes the ten characters do not fit, and the failure may occur before the
  // flush. Later calls must still report it.
  xal::out_stream::open(&out, readOnly, 8);
  xal::out_stream::text(&out, "0123456789");
  EXPECT_FALSE(xal::out_stream::flush(&out));
  xal::out_stream::text(&out, "more");
  EXPECT_FALSE(xal::out_stream::close(&out));
}

TEST(OutStream, StableTextsAndSmallPiecesKeepTheirOrder) {
  xaltest::Console c;
  std::string expected;
  std::vector<std::string> texts;
  // All texts exist before the first write and stay unchanged until the output is read, so the
  // addresses handed to the stream remain valid throughout.
  for (int i = 0; i < 3000; ++i) texts.push_back(std::string(100 + i % 300, static_cast<char>('a' + i % 26)));
  for (int i = 0; i < 3000; ++i) {
    xal::out_stream::word(c.out(), static_cast<uint32_t>(i));
    // Takes the integer's bytes as they lie in memory, which agrees with the stream's order on a
    // little-endian machine.
    expected += std::string(reinterpret_cast<const char*>(&i), 4);
    xal::out_stream::textWithNul(c.out(), XalText{texts[i].data(), texts[i].size()});
    expected += texts[i] + std::string(1, '\0');
  }
  EXPECT_EQ(c.text(), expected);
}

// The hex digits written in place, against printf: the widths at each edge
// (eight digits at least, then one more per nibble), every nibble value in
// every position, and values of every width; no byte past the digits changes.
TEST(OutStream, HexDigitsMatchPrintf) {
  std::vector<uint64_t> values = {0,    0xABCDEFu, 0xFFFFFFFFu, 0x100000000ull, 0x55D4C3A2B2Cull, 0x55D4C3A2B2C0ull,
                                  ~0ull};
  for (int position = 0; position < 16; ++position) {
    for (uint64_t nibble = 0; nibble < 16; ++nibble) values.push_back(nibble << (4 * position));
  }
  // A fixed start makes the pseudo-random values the same in each run. It must not be 0, as the
  // shifts and exclusive-ors would then yield 0 for ever.
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // Shifting by 0 to 63 spreads the values over all widths, where unshifted ones would nearly
    // all have 15 or 16 digits.
    values.push_back(x >> (i % 64));
  }
  for (uint64_t value : values) {
    char expected[40];
    // Sixteen digits at most leave 8 marks untouched, and the eight digits of hex8 leave 16.
    char text[24];
    std::memset(text, '#', sizeof text);
    std::snprintf(expected, sizeof expected, "%08llX", static_cast<unsigned long long>(value));
    char* end = xal::out_stream::hexAtLeast8(text, value);
    ASSERT_EQ(std::string(text, end), expected);
    ASSERT_EQ(std::string(end, text + sizeof text), std::string(static_cast<size_t>(text + sizeof text - end), '#'));
    std::memset(text, '#', sizeof text);
    // The cast keeps the low 32 bits, so 0x100000000 gives nine digits above but eight zeros here.
    std::snprintf(expected, sizeof expected, "%08X", static_cast<unsigned>(value));
    end = xal::out_stream::hex8(text, static_cast<uint32_t>(value));
    ASSERT_EQ(std::string(text, end), expected);
    ASSERT_EQ(std::string(end, text + sizeof text), std::string(16, '#'));
  }
}

}  // namespace
