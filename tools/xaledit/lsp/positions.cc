// Line starts, and UTF-16 code units counted over UTF-8 that may be invalid.
#include "tools/xaledit/lsp/positions.h"

#include <algorithm>
#include <cstring>

#include "tools/xaledit/common/utf8.h"

namespace xal::positions {

namespace {

// The end of a line's text: before its LF, CR LF or CR.
size_t lineEnd(std::string_view text, const XalLineIndex& lines, size_t line) {
  size_t end = line + 1 < lines.starts.size() ? lines.starts[line + 1] : text.size();
  // The last line has no break to strip: indexLines adds a start after each break, so a text that
  // ends in one gets an empty line after it.
  if (end > lines.starts[line] && end <= text.size() && line + 1 < lines.starts.size()) {
    if (text[end - 1] == '\n') --end;
    // Taking LF first lets both bytes of a CR LF go: for "ab\r\n" the end moves from 4 to 3 to 2.
    if (end > lines.starts[line] && text[end - 1] == '\r') --end;
  }
  return end;
}

// Whether a line starts at `at` (> 0): after a LF, or after a CR that no LF follows.
bool startsLine(std::string_view text, size_t at) {
  const char before = text[at - 1];
  return before == '\n' || (before == '\r' && (at >= text.size() || text[at] != '\n'));
}

// The line starts in (from, to], in order.
void addStarts(std::string_view text, size_t from, size_t to, std::vector<size_t>* starts) {
  for (size_t at = from + 1; at <= to && at <= text.size(); ++at) {
    if (startsLine(text, at)) starts->push_back(at);
  }
}

}  // namespace

XalLineIndex indexLines(std::string_view text) {
  XalLineIndex lines;
  lines.starts.push_back(0);
  // Most tables hold no CR but before a LF: then only the LFs need finding.
  if (text.find('\r') == std::string_view::npos) {
    for (const char* at = text.data();
         (at = static_cast<const char*>(std::memchr(at, '\n', text.data() + text.size() - at))) != nullptr;) {
      ++at;
      lines.starts.push_back(static_cast<size_t>(at - text.data()));
    }
    return lines;
  }
  addStarts(text, 0, text.size(), &lines.starts);
  return lines;
}

void reindex(XalLineIndex* lines, std::string_view text, size_t start, size_t removed, size_t inserted) {
  // A start depends on the byte before it and its own: those in [start, start + removed] may change.
  std::vector<size_t>& starts = lines->starts;
  const auto from = std::lower_bound(starts.begin() + 1, starts.end(), std::max<size_t>(start, 1));
  const auto to = std::upper_bound(from, starts.end(), start + removed);
  for (auto it = to; it != starts.end(); ++it) *it = *it - removed + inserted;
  std::vector<size_t> found;
  addStarts(text, std::max<size_t>(start, 1) - 1, start + inserted, &found);
  const auto at = starts.erase(from, to);
  starts.insert(at, found.begin(), found.end());
}

size_t sequenceLength(std::string_view text, size_t at) {
  const size_t length = xal::utf8::sequenceLength(text.substr(at));
  // A length of at least 1 keeps the loops that step by it moving over invalid bytes.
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
    // A four-byte sequence lies above U+FFFF and takes a surrogate pair in UTF-16.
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
  // A position between the halves of a surrogate pair lands after the whole sequence.
  while (at < end && units < position.character) {
    const size_t length = sequenceLength(text, at);
    units += length == 4 ? 2 : 1;
    at += length;
  }
  return std::min(at, end);
}

}  // namespace xal::positions
