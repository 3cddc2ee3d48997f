// One forward pass over the table's bytes, counting line feeds between the
// offsets asked for.
#include "tools/xaledit/common/source_lines.h"

#include <cstring>

namespace xal::source_lines {

namespace {

constexpr size_t kLongestLineKept = 1 << 16;  // a longer line is shown around its column only

std::string lineAround(const XalSourceBytes& source, uint64_t start, uint64_t at) {
  const char* end = static_cast<const char*>(std::memchr(source.bytes + at, '\n', source.size - at));
  uint64_t stop = end != nullptr ? static_cast<uint64_t>(end - source.bytes) : source.size;
  // A carriage return is dropped when a line feed follows it; at the end of the table it stays in
  // the text. The test against start keeps an empty line from looking at the byte before it.
  if (stop > start && source.bytes[stop - 1] == '\r' && end != nullptr) --stop;
  if (stop - start > kLongestLineKept) stop = start + kLongestLineKept;
  return std::string(source.bytes + start, static_cast<size_t>(stop - start));
}

}  // namespace

// For "a\r\nb", one character on from offset 1 is offset 3. The result stops at the table's size,
// except without bytes, where it is the plain sum.
uint64_t advanced(const XalSourceBytes& source, uint64_t offset, uint64_t advance) {
  if (source.bytes == nullptr) return offset + advance;
  while (advance > 0 && offset < source.size) {
    if (source.bytes[offset] == '\r' && offset + 1 < source.size && source.bytes[offset + 1] == '\n') ++offset;
    ++offset;
    --advance;
  }
  return offset;
}

std::vector<XalPosition> positionsOf(const XalSourceBytes& source, const std::vector<uint64_t>& offsets) {
  std::vector<XalPosition> positions(offsets.size());
  if (!source.readable) return positions;
  if (source.bytes == nullptr) {
    for (XalPosition& position : positions) position.line = position.column = 1;
    return positions;
  }
  uint64_t line = 1;
  uint64_t lineStart = 0;
  uint64_t scanned = 0;  // line feeds before here are counted
  for (size_t i = 0; i < offsets.size(); ++i) {
    // An offset past the end counts as the end, which also keeps lineAround's search length from
    // wrapping.
    const uint64_t at = offsets[i] < source.size ? offsets[i] : source.size;
    // The scan never goes back, which is why the offsets must be sorted; a repeated offset skips
    // the loop and gets the same position. In "ab\ncd", offset 4 finds the line feed at 2, so the
    // line is 2, lineStart is 3 and the column is 2. An offset on a line feed belongs to the line
    // it ends.
    while (scanned < at) {
      const void* found = std::memchr(source.bytes + scanned, '\n', static_cast<size_t>(at - scanned));
      if (found == nullptr) {
        scanned = at;
        break;
      }
      scanned = static_cast<uint64_t>(static_cast<const char*>(found) - source.bytes) + 1;
      ++line;
      lineStart = scanned;
    }
    positions[i].line = line;
    positions[i].column = at - lineStart + 1;
    positions[i].text = lineAround(source, lineStart, at);
  }
  return positions;
}

}  // namespace xal::source_lines
