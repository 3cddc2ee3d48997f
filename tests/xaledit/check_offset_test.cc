// The source stream's raw offset, which every position of the checker rests
// on: carriage returns dropped before line feeds still count, in place, in
// memory and across the block boundaries of the conversion.
#include <gtest/gtest.h>

#include <string>

#include "core/field_reader.h"
#include "core/source_stream.h"
#include "tests/support/process.h"

namespace {

// Reads fields up to tabs and notes the raw offset before each.
std::vector<uint64_t> fieldStarts(XalSource* source) {
  std::vector<uint64_t> starts;
  char text[128];
  XalField field{text, sizeof text, 0};
  for (;;) {
    const uint64_t at = xal::source_stream::offset(source);
    if (xal::field_reader::getField(&field, source, '\t') != XAL_FIELD_OK) break;
    starts.push_back(at);
  }
  return starts;
}

// Where each field starts in the raw bytes, found the plain way.
std::vector<uint64_t> expectedStarts(const std::string& raw) {
  std::vector<uint64_t> starts{0};
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\t') starts.push_back(i + 1);
  }
  starts.pop_back();  // the last tab starts nothing that ends in a tab
  return starts;
}

std::string crlfTable(size_t lines) {
  std::string raw;
  for (size_t i = 0; i < lines; ++i) raw += "a" + std::to_string(i) + "\tb\r\r\nc\r\n\t";
  return raw;
}

TEST(SourceOffset, CountsDroppedCarriageReturnsInMemoryAcrossSmallBlocks) {
  const std::string raw = crlfTable(50);
  for (const size_t block : {size_t{1}, size_t{3}, size_t{7}, size_t{64}, size_t{1} << 16}) {
    XalSource source;
    ASSERT_EQ(xal::source_stream::openMemory(&source, raw.data(), raw.size(), block), xal::source_stream::OPEN_OK);
    EXPECT_EQ(fieldStarts(&source), expectedStarts(raw)) << "block of " << block;
    xal::source_stream::close(&source);
  }
}

TEST(SourceOffset, MappedFileInPlaceThenConverted) {
  xaltest::TempDir dir;
  const std::string plain = "x\ty\tz\t";
  const std::string raw = plain + crlfTable(30);
  const std::string path = dir.file("table.txt");
  xaltest::writeFile(path, raw);
  XalSource source;
  ASSERT_EQ(xal::source_stream::openFile(&source, path.c_str()), xal::source_stream::OPEN_OK);
  EXPECT_EQ(fieldStarts(&source), expectedStarts(raw));
  xal::source_stream::close(&source);
}

}  // namespace
