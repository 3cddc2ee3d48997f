// The writer's frame: the walk, the missing stream and the dispatch on the kind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "record_writer.h"
#include "support/console.h"

namespace {

struct FakeNode {
  uint32_t value;
  FakeNode* next;
};

void writeFake(const FakeNode* record, XalOut* file, XalOut* console) {
  if (file != nullptr) xal::out::word(file, record->value);
  if (console != nullptr) xal::out::text(console, "echo\n");
}

constexpr uint32_t kFakeKind = KIND_DEATH;
const XalLayout<FakeNode> kFakeLayout{kFakeKind, writeFake, true};

struct Written {
  std::string file;
  std::string console;
};

Written writeList(uint32_t kind, const FakeNode* first, bool withStream = true) {
  xaltest::Console file;
  xaltest::Console console;
  EXPECT_EQ(fnXalEditWriteList(kind, first, withStream ? file.out() : nullptr, kFakeLayout, console.out()), 255);
  return {file.text(), console.text()};
}

FakeNode third{3, nullptr};
FakeNode second{2, &third};
FakeNode first{1, &second};

TEST(RecordWriter, WritesEveryRecordInListOrderBackToBack) {
  const Written w = writeList(kFakeKind, &first);
  EXPECT_EQ(w.file, std::string("\x01\0\0\0\x02\0\0\0\x03\0\0\0", 12));
  EXPECT_EQ(w.console, "echo\necho\necho\n");
}

TEST(RecordWriter, EmptyListWritesAndPrintsNothing) {
  for (uint32_t kind : {kFakeKind, KIND_ROOM, KIND_TALK}) {
    const Written w = writeList(kind, nullptr);
    EXPECT_EQ(w.file, "");
    EXPECT_EQ(w.console, "");
  }
}

TEST(RecordWriter, RoomKindPrintsItsMessageOnceAndWritesNothing) {
  const Written w = writeList(KIND_ROOM, &first);
  EXPECT_EQ(w.file, "");
  EXPECT_EQ(w.console, "Room handling functionality not implemented.\n");
}

TEST(RecordWriter, KindWithoutLayoutEndsAtOnce) {
  for (uint32_t kind : {KIND_COMMAND, KIND_TALK, 0u, 0x12345678u}) {
    const Written w = writeList(kind, &first);
    EXPECT_EQ(w.file, "") << kind;
    EXPECT_EQ(w.console, "") << kind;
  }
}

TEST(RecordWriter, NoStreamMeansTheConsole) {
  const Written w = writeList(kFakeKind, &third, false);
  EXPECT_EQ(w.file, "");
  EXPECT_EQ(w.console, std::string("\x03\0\0\0echo\n", 9));
}

// Records written to their file as they complete are echoed after the verdict
// by a walk without a file: the same bytes and lines as one walk with both.
TEST(RecordWriter, RecordsWrittenEarlyAreEchoedByAWalkWithoutAFile) {
  xaltest::Console file;
  xaltest::Console console;
  for (const FakeNode* r = &first; r != nullptr; r = r->next) {
    kFakeLayout.writeRecord(r, file.out(), nullptr);
  }
  EXPECT_EQ(console.text(), "");
  xal::writer::walk(kFakeKind, &first, nullptr, kFakeLayout, console.out());
  const Written together = writeList(kFakeKind, &first);
  EXPECT_EQ(file.text(), together.file);
  EXPECT_EQ(console.text(), together.console);

  const XalLayout<FakeNode> silent{kFakeKind, writeFake, false};
  xaltest::Console quiet;
  xal::writer::walk(kFakeKind, &first, nullptr, silent, quiet.out());
  EXPECT_EQ(quiet.text(), "");
}

TEST(OutStream, MemoryStreamGrowsToHoldEverything) {
  XalOut out;
  xal::out::openMemory(&out);
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    const std::string piece(static_cast<size_t>(i % 13 == 0 ? 70000 : i % 50), static_cast<char>('a' + i % 26));
    xal::out::text(&out, piece);
    xal::out::byte(&out, '|');
    if (char* at = xal::out::reserve(&out, 3)) {
      at[0] = at[1] = at[2] = '#';
      xal::out::commit(&out, at + 3);
    }
    expected += piece + "|###";
  }
  EXPECT_TRUE(xal::out::flush(&out));
  EXPECT_FALSE(out.failed);
  EXPECT_TRUE(std::string(out.buffer, out.used) == expected);
  EXPECT_TRUE(xal::out::close(&out));
}

TEST(RecordWriter, OnlyTheLayoutsOwnKindWritesRecords) {
  EXPECT_TRUE(xal::writer::writesRecords(kFakeKind, kFakeLayout));
  for (uint32_t kind : {KIND_ROOM, KIND_COMMAND, KIND_TALK, 0u}) {
    EXPECT_FALSE(xal::writer::writesRecords(kind, kFakeLayout)) << kind;
  }
}

TEST(OutStream, FormatsWordsAndHex) {
  xaltest::Console c;
  xal::out::word(c.out(), 0x1000000Au);
  xal::out::hex(c.out(), 0);
  xal::out::byte(c.out(), ' ');
  xal::out::hex(c.out(), 0xABCDEFu);
  xal::out::byte(c.out(), ' ');
  xal::out::hex(c.out(), 0x55D4C3A2B2C0ull);
  xal::out::byte(c.out(), ' ');
  xal::out::decimal(c.out(), 99998);
  EXPECT_EQ(c.text(), std::string("\x0A\0\0\x10", 4) + "00000000 00ABCDEF 55D4C3A2B2C0 99998");
}

TEST(OutStream, LargeWritesPassThroughInOrder) {
  xaltest::Console c;
  const std::string big(xal::out::kDefaultBuffer * 2 + 3, 'z');
  xal::out::text(c.out(), "a");
  xal::out::text(c.out(), big);
  xal::out::text(c.out(), "b");
  EXPECT_EQ(c.text(), "a" + big + "b");
}

TEST(OutStream, WriteErrorIsRemembered) {
  // A stream opened for reading takes no bytes.
  std::FILE* readOnly = std::fopen("/dev/null", "rb");
  ASSERT_NE(readOnly, nullptr);
  XalOut out;
  xal::out::open(&out, readOnly, 8);
  xal::out::text(&out, "0123456789");
  EXPECT_FALSE(xal::out::flush(&out));
  xal::out::text(&out, "more");
  EXPECT_FALSE(xal::out::close(&out));
}

}  // namespace

namespace {

TEST(OutStream, StableTextsAndSmallPiecesKeepTheirOrder) {
  xaltest::Console c;
  std::string expected;
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) texts.push_back(std::string(100 + i % 300, static_cast<char>('a' + i % 26)));
  for (int i = 0; i < 3000; ++i) {
    xal::out::word(c.out(), static_cast<uint32_t>(i));
    expected += std::string(reinterpret_cast<const char*>(&i), 4);
    xal::out::textWithNul(c.out(), XalText{texts[i].data(), texts[i].size()});
    expected += texts[i] + std::string(1, '\0');
  }
  EXPECT_EQ(c.text(), expected);
}

}  // namespace

namespace {

TEST(OutStream, HexDigitsInPlace) {
  struct Case {
    uint64_t value;
    const char* atLeast8;
  };
  const Case cases[] = {
      {0, "00000000"},           {0xABCDEFu, "00ABCDEF"},         {0xFFFFFFFFu, "FFFFFFFF"},
      {0x100000000ull, "100000000"}, {0x55D4C3A2B2Cull, "55D4C3A2B2C"}, {0x55D4C3A2B2C0ull, "55D4C3A2B2C0"},
      {~0ull, "FFFFFFFFFFFFFFFF"},
  };
  for (const Case& c : cases) {
    char text[17] = {};
    *xal::out::hexAtLeast8(text, c.value) = '\0';
    EXPECT_STREQ(text, c.atLeast8);
  }
  char word[9] = {};
  xal::out::hex8(word, 0x0800000Au);
  EXPECT_STREQ(word, "0800000A");
}

// Every nibble value in every position, and values of every width, against printf.
TEST(OutStream, HexDigitsMatchPrintf) {
  std::vector<uint64_t> values;
  for (int position = 0; position < 16; ++position) {
    for (uint64_t nibble = 0; nibble < 16; ++nibble) values.push_back(nibble << (4 * position));
  }
  uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    values.push_back(x >> (i % 64));
  }
  for (uint64_t value : values) {
    char expected[40];
    char text[24];
    std::memset(text, '#', sizeof text);  // no byte past the digits may change
    std::snprintf(expected, sizeof expected, "%08llX", static_cast<unsigned long long>(value));
    char* end = xal::out::hexAtLeast8(text, value);
    ASSERT_EQ(std::string(text, end), expected);
    ASSERT_EQ(std::string(end, text + sizeof text), std::string(static_cast<size_t>(text + sizeof text - end), '#'));
    std::memset(text, '#', sizeof text);
    std::snprintf(expected, sizeof expected, "%08X", static_cast<unsigned>(value));
    end = xal::out::hex8(text, static_cast<uint32_t>(value));
    ASSERT_EQ(std::string(text, end), expected);
    ASSERT_EQ(std::string(end, text + sizeof text), std::string(16, '#'));
  }
}

}  // namespace
