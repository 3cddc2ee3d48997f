// A regular file is read in place until a byte needs conversion; whatever the
// mix, every field must read exactly as from the converting block reader.
#include "core/fast/mapped_source.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/field_reader.h"
#include "core/zero_alloc.h"
#include "tests/support/process.h"

namespace {

// Compares two readers of the same bytes field by field: a source opened from a file by the fast
// path, and one fed from memory. readSteps drives either source through alternating short and long
// fields and records each result with its text. expectSameReads demands that the two records
// match, the result that ended the run included. The last tests leave the comparison aside and
// check length limits and how long a text read in place stays readable.
struct Step {
  XalFieldResult result;
  std::string text;
};

// Reads alternating short (tab) and long (line feed) fields to the end.
std::vector<Step> readSteps(XalSource* source) {
  std::vector<char> shortText(xal::field_reader::kShortCapacity);
  std::vector<char> longText(xal::field_reader::kLongCapacity);
  XalField shortField{shortText.data(), shortText.size(), 0};
  XalField longField{longText.data(), longText.size(), 0};
  std::vector<Step> steps;
  for (;;) {
    XalFieldResult r = xal::field_reader::getField(&shortField, source, '\t');
    // The step is recorded before the result is checked, so the failing read that ends the run is
    // compared too. A sentinel does not end it: bytes after the sentinel are still read.
    steps.push_back({r, std::string(shortField.text, shortField.length)});
    if (r != XAL_FIELD_OK && r != XAL_FIELD_SENTINEL) return steps;
    XalText text{};
    bool inPlace = false;
    r = xal::field_reader::readText(&longField, source, '\n', &text, &inPlace);
    // The text is copied because the next read may reuse what it points at and the caller closes
    // the source. After a failure an empty string stands in, since the view is then not to be
    // relied on.
    steps.push_back({r, r == XAL_FIELD_OK || r == XAL_FIELD_SENTINEL ? std::string(text.bytes, text.length) : ""});
    if (r != XAL_FIELD_OK && r != XAL_FIELD_SENTINEL) return steps;
  }
}

std::vector<Step> fromMemory(const std::string& bytes) {
  XalSource source;
  xal::source_stream::openMemory(&source, bytes.data(), bytes.size(), 4096);
  auto steps = readSteps(&source);
  xal::source_stream::close(&source);
  return steps;
}

std::vector<Step> fromFile(const std::string& bytes) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("s"), bytes);
  XalSource source;
  // An ASSERT macro cannot be used in a function that returns a value, so a failed open is
  // reported and the reading still goes ahead.
  EXPECT_EQ(xal::fast::openSource(&source, dir.file("s").c_str()), xal::source_stream::OPEN_OK);
  auto steps = readSteps(&source);
  xal::source_stream::close(&source);
  return steps;
}

void expectSameReads(const std::string& bytes, const std::string& what) {
  const auto expected = fromMemory(bytes);
  const auto actual = fromFile(bytes);
  // A differing count must return here, or the loop would index past the end of the expected
  // steps. Only this helper returns; the calling test goes on to its next input.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].result, expected[i].result) << what << ", step " << i;
    EXPECT_EQ(actual[i].text, expected[i].text) << what << ", step " << i;
  }
}

// Lines of "<n>\t<text>\n" up to about `size` bytes.
std::string lines(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string out;
  // The last line may overshoot: at most 4 digits, a tab, 299 letters and a line feed, 305 bytes,
  // so the result is never more than 304 bytes over `size`. Texts may be empty; numbers run from 1
  // to 1000.
  while (out.size() < size) {
    out += std::to_string(random() % 1000 + 1) + "\t";
    out += std::string(random() % 300, static_cast<char>('a' + random() % 26)) + "\n";
  }
  return out;
}

TEST(MappedSource, ReadsLikeTheBlockReader) {
  const size_t window = size_t{1} << 18;
  const std::string base = lines(3 * window, 1);
  expectSameReads(base + "END OF FILE\t", "clean file");
  expectSameReads(base, "clean file without sentinel");
  // The places lie at the start, inside the first line or two, on both sides of 262144 and past
  // 524288. The base holds at least 786432 bytes, so each insert is within range.
  for (size_t at : {size_t{0}, size_t{5}, window - 1, window, window + 1, 2 * window + 7}) {
    // The NUL is built by count, because a string made from the literal "\0" would be empty and
    // insert nothing.
    for (const std::string& special :
         {std::string("\r"), std::string("\r\n"), std::string(1, '\0'), std::string("\x1A")}) {
      std::string bytes = base;
      bytes.insert(at, special);
      bytes += "END OF FILE\t";
      expectSameReads(bytes,
                      "byte " + std::to_string(static_cast<unsigned char>(special[0])) + " at " + std::to_string(at));
    }
  }
}

// Short fields of every length up to past the inline reader's 16 bytes, with
// the file's end at every distance from the last field.
TEST(MappedSource, ShortFieldsOfEveryLengthReadLikeTheBlockReader) {
  std::string body;
  for (size_t length = 0; length < 40; ++length) {
    body += std::string(length, static_cast<char>('A' + length % 26)) + "\t" + std::to_string(length) + "\n";
  }
  for (size_t tail = 0; tail < 20; ++tail) {
    // Reading goes on past the sentinel, so the tail is read as a long field that meets the end
    // without a line feed.
    expectSameReads(body + "END OF FILE\t" + std::string(tail, 'z'), "sentinel, then " + std::to_string(tail));
    // Here the end cuts off a short field that has no tab; with the tab added below, the field is
    // complete and the long field after it finds nothing.
    expectSameReads(body + std::string(tail, 'q'), "no sentinel, " + std::to_string(tail) + " bytes after");
    expectSameReads(body + std::string(tail, 'q') + "\t", "last field of " + std::to_string(tail));
  }
}

// A source large enough to get a page worker: pages ahead are asked for and
// pages behind handed back on its thread, and neither changes a field.
TEST(MappedSource, LargeSourceReadsLikeTheBlockReader) {
  const std::string base = lines(size_t{12} << 20, 3);
  expectSameReads(base + "END OF FILE\t", "large clean file");
  std::string bytes = base;
  // The first 9 MB match the clean file, so conversion becomes necessary only after a long stretch
  // read in place.
  bytes.insert(size_t{9} << 20, "\r");
  expectSameReads(bytes + "END OF FILE\t", "large file with a carriage return past 9 MB");
}

// Texts kept in place point into pages that the reader has handed back long
// before: they read the same at the end of the run.
TEST(MappedSource, TextsKeptInPlaceSurviveTheTrail) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("s"), lines(size_t{12} << 20, 4) + "END OF FILE\t");
  XalSource source;
  ASSERT_EQ(xal::fast::openSource(&source, dir.file("s").c_str()), xal::source_stream::OPEN_OK);
  std::vector<char> shortText(xal::field_reader::kShortCapacity);
  std::vector<char> longText(xal::field_reader::kLongCapacity);
  XalField shortField{shortText.data(), shortText.size(), 0};
  XalField longField{longText.data(), longText.size(), 0};
  std::vector<XalText> kept;
  std::vector<std::string> copies;
  // The sentinel is a result other than XAL_FIELD_OK, so it ends the loop without being kept.
  while (xal::field_reader::getField(&shortField, &source, '\t') == XAL_FIELD_OK) {
    XalText text{};
    bool inPlace = false;
    ASSERT_EQ(xal::field_reader::readText(&longField, &source, '\n', &text, &inPlace), XAL_FIELD_OK);
    ASSERT_TRUE(inPlace);
    kept.push_back(text);
    copies.emplace_back(text.bytes, text.length);
  }
  // Guards against a loop that stopped early: lines of at most 305 bytes make over 41000 texts in
  // 12 MB.
  ASSERT_GT(kept.size(), 10000u);
  // The comparison has to come before the close, while the source still holds the pages that the
  // kept texts point into.
  for (size_t i = 0; i < kept.size(); ++i) {
    ASSERT_TRUE(std::string(kept[i].bytes, kept[i].length) == copies[i]) << "text " << i;
  }
  xal::source_stream::close(&source);
}

TEST(MappedSource, CrLfThroughoutReadsLikeTheBlockReader) {
  std::string bytes;
  for (char c : lines(100000, 2)) bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
  expectSameReads(bytes + "END OF FILE\t", "CR LF file");
}

TEST(MappedSource, LongFieldLimitsHoldInPlace) {
  const std::string fits = "1\t" + std::string(99998, 'x') + "\nEND OF FILE\t";
  const auto ok = fromFile(fits);
  // Step 0 is the number before the tab, step 1 the long field. 99998 bytes are accepted and 99999
  // refused.
  EXPECT_EQ(ok[1].result, XAL_FIELD_OK);
  EXPECT_EQ(ok[1].text.size(), 99998u);
  const auto tooLong = fromFile("1\t" + std::string(99999, 'x') + "\nEND OF FILE\t");
  EXPECT_EQ(tooLong[1].result, XAL_FIELD_TOO_LONG);
  // Well under the limit, but without a line feed: the result must be the end of the source, not a
  // short text.
  const auto noEnd = fromFile("1\t" + std::string(500, 'x'));
  EXPECT_EQ(noEnd[1].result, XAL_FIELD_ENDED);
}

TEST(MappedSource, KeptTextOutlivesTheCloseInTheArena) {
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("s"), "1\tkept text\n");
  XalSource source;
  ASSERT_EQ(xal::fast::openSource(&source, dir.file("s").c_str()), xal::source_stream::OPEN_OK);
  char shortText[80];
  char longText[200];
  XalField shortField{shortText, sizeof shortText, 0};
  XalField longField{longText, sizeof longText, 0};
  ASSERT_EQ(fnXalEditGetField(&shortField, &source, '\t'), XAL_FIELD_OK);
  XalText text{};
  bool inPlace = false;
  ASSERT_EQ(xal::field_reader::readText(&longField, &source, '\n', &text, &inPlace), XAL_FIELD_OK);
  // Were the text in longText instead, it would survive the close anyway and the check below would
  // show nothing.
  EXPECT_TRUE(inPlace);
  XalArena arena;
  // Closing with an arena keeps the text's bytes readable, so the comparison must come before the
  // arena is released.
  xal::source_stream::close(&source, &arena);
  EXPECT_EQ(std::string(text.bytes, text.length), "kept text");
  xal::zero_alloc::release(&arena);
}

}  // namespace
