// Line starts, and UTF-16 code units counted over UTF-8 that may be invalid.
#include "tools/xaledit/lsp/positions.h"

#include <algorithm>

#include "tools/xaledit/common/utf8.h"

namespace xal::positions {

namespace {

// The end of a line's text: before its LF, CR LF or CR.
size_t lineEnd(std::string_view text, const XalLineIndex& lines, size_t line) {
  size_t end = line + 1 < lines.starts.size() ? lines.starts[line + 1] : text.size();
  if (end > lines.starts[line] && end <= text.size() && line + 1 < lines.starts.size()) {
    if (text[end - 1] == '\n') --end;
    if (end > lines.starts[line] && text[end - 1] == '\r') --end;
  }
  return end;
}

}  // namespace

XalLineIndex indexLines(std::string_view text) {
  XalLineIndex lines;
  lines.starts.push_back(0);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      lines.starts.push_back(i + 1);
    } else if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) {
      lines.starts.push_back(i + 1);
    }
  }
  return lines;
}

size_t sequenceLength(std::string_view text, size_t at) {
  const size_t length = xal::utf8::sequenceLength(text.substr(at));
  return length == 0 ? 1 : length;
}

XalTextPosition positionOf(std::string_view text, const XalLineIndex& lines, size_t offset, bool utf8) {
  offset = std::min(offset, text.size());
  const auto after = std::upper_bound(lines.starts.begin(), lines.starts.end(), offset);
  const auto line = static_cast<size_t>(after - lines.starts.begin()) - 1;
  const size_t start = lines.starts[line];
  XalTextPosition position;
  position.line = static_cast<uint32_t>(line);
  if (utf8) {
    position.character = static_cast<uint32_t>(offset - start);
    return position;
  }
  uint32_t units = 0;
  for (size_t at = start; at < offset;) {
    const size_t length = sequenceLength(text, at);
    units += length == 4 ? 2 : 1;
    at += length;
  }
  position.character = units;
  return position;
}

size_t offsetOf(std::string_view text, const XalLineIndex& lines, XalTextPosition position, bool utf8) {
  if (position.line >= lines.starts.size()) return text.size();
  const size_t start = lines.starts[position.line];
  const size_t end = lineEnd(text, lines, position.line);
  if (utf8) return std::min(start + position.character, end);
  size_t at = start;
  uint32_t units = 0;
  while (at < end && units < position.character) {
    const size_t length = sequenceLength(text, at);
    units += length == 4 ? 2 : 1;
    at += length;
  }
  return std::min(at, end);
}

}  // namespace xal::positions
