// Offsets in the input as it lies: every character the reader returns is
// named by the offset of its own byte, whatever the rules dropped before it,
// for every way a source is read and at every block size.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/source_stream.h"
#include "tests/support/process.h"
#if XAL_FAST
#include "core/fast/mapped_source.h"
#endif

namespace {

// The offset of each character the rules let through, then where the input ends.
std::vector<uint64_t> expectedOffsets(const std::string& raw) {
  std::vector<uint64_t> offsets;
  size_t i = 0;
  for (; i < raw.size() && raw[i] != 0x1A; ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    offsets.push_back(i);
  }
  offsets.push_back(i);
  return offsets;
}

// The offset before each character is taken, after peek has made it ready.
std::vector<uint64_t> offsetsRead(XalSource* source) {
  std::vector<uint64_t> offsets;
  for (;;) {
    const int c = xal::source_stream::peek(source);
    offsets.push_back(xal::source_stream::offset(source));
    if (c < 0) break;
    ++source->pos;
  }
  xal::source_stream::close(source);
  return offsets;
}

// Without a peek, between reads: the offset must already name the next character.
std::vector<uint64_t> offsetsBeforePeek(XalSource* source) {
  std::vector<uint64_t> offsets;
  for (;;) {
    offsets.push_back(xal::source_stream::offset(source));
    if (xal::source_stream::peek(source) < 0) break;
    ++source->pos;
  }
  xal::source_stream::close(source);
  return offsets;
}

const std::string kInputs[] = {
    "",
    "plain\ttext\n",
    "a\r\nb\r\n",
    "\r\n\r\n\r\n",
    "lone\rcarriage return",
    "\r",
    "ends in\r",
    "two\r\r\nbefore one line feed",
    "stops at\x1A"
    "after",
    "\r\x1A\n",
    std::string("a\0b\r\nc", 6),
};

// CR LF pairs, lone carriage returns and 0x1A-free text in a random mix.
std::string mixed(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  const char pieces[] = {'a', 'b', '\t', '\n', '\r', '\r', '\n'};
  std::string s;
  while (s.size() < size) s += pieces[random() % sizeof pieces];
  return s;
}

std::vector<std::string> allInputs() {
  std::vector<std::string> inputs(std::begin(kInputs), std::end(kInputs));
  for (unsigned seed = 1; seed <= 4; ++seed) inputs.push_back(mixed(3000, seed));
  return inputs;
}

TEST(SourceOffset, MemoryAtEveryBlockSize) {
  for (const std::string& raw : allInputs()) {
    for (size_t block : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, xal::source_stream::kDefaultBlock}) {
      SCOPED_TRACE(testing::Message() << "block " << block << ", input of " << raw.size() << " bytes");
      XalSource source;
      ASSERT_EQ(xal::source_stream::openMemory(&source, raw.data(), raw.size(), block), xal::source_stream::OPEN_OK);
      EXPECT_EQ(offsetsRead(&source), expectedOffsets(raw));
      ASSERT_EQ(xal::source_stream::openMemory(&source, raw.data(), raw.size(), block), xal::source_stream::OPEN_OK);
      EXPECT_EQ(offsetsBeforePeek(&source), expectedOffsets(raw));
    }
  }
}

TEST(SourceOffset, InPlaceFromAnyOrigin) {
  for (const std::string& raw : allInputs()) {
    for (size_t block : {size_t{1}, size_t{5}, xal::source_stream::kDefaultBlock}) {
      SCOPED_TRACE(testing::Message() << "block " << block << ", input of " << raw.size() << " bytes");
      XalSource source;
      xal::source_stream::openInPlace(&source, raw.data(), raw.size(), block);
      EXPECT_EQ(offsetsRead(&source), expectedOffsets(raw));
      xal::source_stream::openInPlace(&source, raw.data(), raw.size(), block);
      EXPECT_EQ(offsetsBeforePeek(&source), expectedOffsets(raw));
      std::vector<uint64_t> shifted = expectedOffsets(raw);
      for (uint64_t& at : shifted) at += 1000;
      xal::source_stream::openInPlace(&source, raw.data(), raw.size(), block, nullptr, 1000);
      EXPECT_EQ(offsetsRead(&source), shifted);
    }
  }
}

TEST(SourceOffset, FilesReadThroughTheBlockBuffer) {
  xaltest::TempDir dir;
  for (const std::string& raw : allInputs()) {
    for (size_t block : {size_t{1}, size_t{3}, xal::source_stream::kDefaultBlock}) {
      SCOPED_TRACE(testing::Message() << "block " << block << ", input of " << raw.size() << " bytes");
      xaltest::writeFile(dir.file("s"), raw);
      XalSource source;
      ASSERT_EQ(xal::source_stream::openFile(&source, dir.file("s").c_str(), block), xal::source_stream::OPEN_OK);
      EXPECT_EQ(offsetsRead(&source), expectedOffsets(raw));
#if XAL_FAST
      ASSERT_EQ(xal::fast::openSource(&source, dir.file("s").c_str(), block), xal::source_stream::OPEN_OK);
      EXPECT_EQ(offsetsRead(&source), expectedOffsets(raw)) << "mapped";
      ASSERT_EQ(xal::fast::openSource(&source, dir.file("s").c_str(), block), xal::source_stream::OPEN_OK);
      EXPECT_EQ(offsetsBeforePeek(&source), expectedOffsets(raw)) << "mapped, before each peek";
#endif
    }
  }
}

}  // namespace
