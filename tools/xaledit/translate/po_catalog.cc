// What readers of a catalog ask of its messages: the fuzzy flag, the header's
// lines, and where a byte of a translation stands in its file.
#include "tools/xaledit/translate/po_catalog.h"

#include <algorithm>
#include <cctype>

namespace xal::po_catalog {

namespace {

// Reads and edits the fuzzy flag and header lines of a message in memory, and works out where a
// byte of a translation stands in its file. headerField and setHeaderField both look through
// headerLine, so they agree on which line a name means. spotInTranslation starts at the recorded
// piece that holds the byte and counts on through the raw text, with escapeLength giving the size
// of each escape. placeOf writes such a spot as text, preferring a workbook cell when the message
// has one.
constexpr char kFuzzy[] = "fuzzy";

// Where the line "Name: ..." starts in the header, or npos.
size_t headerLine(const std::string& header, const std::string& name) {
  const std::string wanted = name + ":";
  // The name is tried only at the start of a line, so the same words inside a value are passed
  // over. Letter case counts, and the first such line wins.
  for (size_t at = 0; at < header.size();) {
    if (header.compare(at, wanted.size(), wanted) == 0) return at;
    const size_t end = header.find('\n', at);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return std::string::npos;
}

// The escape that writes byte `c` in a file takes this many bytes after the backslash.
size_t escapeLength(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  const char c = text[at];
  // An octal escape takes at most three digits: "101" gives 3, and a fourth digit is text again.
  if (c >= '0' && c <= '7') {
    size_t length = 0;
    while (length < 3 && at + length < text.size() && text[at + length] >= '0' && text[at + length] <= '7') ++length;
    return length;
  }
  if (c == 'x') {
    // The 'x' counts as one, with up to two hex digits after it: "x4A" gives 3.
    size_t length = 1;
    while (length < 3 && at + length < text.size() && std::isxdigit(static_cast<unsigned char>(text[at + length]))) {
      ++length;
    }
    return length;
  }
  return 1;
}

}  // namespace

bool isFuzzy(const XalPoMessage& message) {
  return std::find(message.flags.begin(), message.flags.end(), kFuzzy) != message.flags.end();
}

void setFuzzy(XalPoMessage* message, bool fuzzy) {
  auto& flags = message->flags;
  const auto found = std::find(flags.begin(), flags.end(), kFuzzy);
  if (fuzzy && found == flags.end()) flags.insert(flags.begin(), kFuzzy);
  if (!fuzzy && found != flags.end()) flags.erase(found);
}

std::string headerField(const XalPoMessage& header, const std::string& name) {
  const std::string& text = header.translation;
  const size_t at = headerLine(text, name);
  if (at == std::string::npos) return {};
  size_t start = at + name.size() + 1;
  while (start < text.size() && text[start] == ' ') ++start;
  const size_t end = text.find('\n', start);
  return text.substr(start, (end == std::string::npos ? text.size() : end) - start);
}

void setHeaderField(XalPoMessage* header, const std::string& name, const std::string& value) {
  std::string& text = header->translation;
  const std::string line = name + ": " + value;
  const size_t at = headerLine(text, name);
  if (at == std::string::npos) {
    // A last line without its line end gets one first, or the new field would run on from its
    // value.
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += line + "\n";
    return;
  }
  const size_t end = text.find('\n', at);
  // The line end stays outside the replaced range, so the next header line remains separate.
  text.replace(at, (end == std::string::npos ? text.size() : end) - at, line);
}

XalPoSpot spotInTranslation(const XalPoCatalog& catalog, const XalPoMessage& message, uint64_t index) {
  const std::vector<XalPoPiece>& pieces = message.translationPieces;
  if (pieces.empty() || catalog.text.empty()) return message.translationAt;
  // Takes the last piece that starts at or before the index, given pieces in rising order. With
  // starts 0, 5, 5 and index 5 it takes the third, passing the empty second one.
  size_t piece = 0;
  while (piece + 1 < pieces.size() && pieces[piece + 1].decodedStart <= index) ++piece;
  XalPoSpot spot = pieces[piece].spot;
  const std::string_view text = catalog.text;
  uint64_t decoded = pieces[piece].decodedStart;
  size_t raw = pieces[piece].rawOffset;
  ++spot.column;  // the first byte after the quote
  while (decoded < index && raw < text.size() && text[raw] != '"' && text[raw] != '\n') {
    // One decoded byte may fill several columns: a backslash and "n" take 2, a backslash and "101"
    // take 4. The column counts raw bytes, `decoded` the bytes they stand for.
    const size_t step = text[raw] == '\\' ? 1 + escapeLength(text, raw + 1) : 1;
    raw += step;
    spot.column += step;
    ++decoded;
  }
  return spot;
}

std::string placeOf(const XalPoCatalog& catalog, const XalPoMessage& message, XalPoSpot spot, bool translation) {
  const std::string& cell = translation ? message.translationCell : message.keyCell;
  if (!cell.empty()) return cell;
  if (spot.line == 0) return catalog.name;
  return catalog.name + ":" + std::to_string(spot.line) + ":" + std::to_string(spot.column);
}

}  // namespace xal::po_catalog
