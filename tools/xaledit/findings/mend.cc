// One small mend per warning, keyed by the warning's name and the
// diagnostic's offset. A mend looks at the bytes of its one field or line and
// gives no edit unless they have the one shape it knows: an edit is never a
// guess, and the checker's second look after the fix catches what is left.
#include "tools/xaledit/findings/mend.h"

#include <string>

#include "core/field_reader.h"
#include "tools/xaledit/common/source_lines.h"
#include "tools/xaledit/common/text_codec.h"
#include "tools/xaledit/common/text_shape.h"
#include "tools/xaledit/common/utf8.h"

namespace xal::mend {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kSentinel = xal::field_reader::kSentinel;  // the closing line's first field

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// A field as the readers end it: up to a tab, a comma or a line end.
std::string_view fieldRun(std::string_view source, uint64_t offset) {
  if (offset >= source.size()) return {};
  const std::string_view rest = source.substr(static_cast<size_t>(offset));
  return rest.substr(0, rest.find_first_of("\t,\r\n"));
}

// The byte that ends the field run at `offset`; 0 at the end of the file.
char delimiterAfter(std::string_view source, uint64_t offset, std::string_view run) {
  const uint64_t at = offset + run.size();
  return at < source.size() ? source[static_cast<size_t>(at)] : '\0';
}

bool atLineStart(std::string_view source, uint64_t offset) {
  return offset == 0 || (offset <= source.size() && source[static_cast<size_t>(offset - 1)] == '\n');
}

XalEdit deletion(uint64_t offset, uint64_t length) { return XalEdit{offset, length, {}}; }

// The end of the line that holds `offset`, past its line feed.
uint64_t pastLineEnd(std::string_view source, uint64_t offset) {
  const size_t feed = source.find('\n', static_cast<size_t>(offset));
  return feed == std::string_view::npos ? source.size() : feed + 1;
}

// Where a field that starts at `offset` begins in the bytes: a field read
// from a CR LF starts at its line feed, as the carriage return is dropped
// before it, and the line that the pair ends begins at the carriage return.
uint64_t rawStart(std::string_view source, uint64_t offset) {
  const bool afterDroppedReturn = offset > 0 && offset < source.size() && source[static_cast<size_t>(offset)] == '\n' &&
                                  source[static_cast<size_t>(offset - 1)] == '\r';
  return afterDroppedReturn ? offset - 1 : offset;
}

// Blank lines from a line start at `start`: how many bytes up to and with
// the last line feed before the first byte that is no white space; 0 when
// there is no blank line there.
uint64_t blankLinesAt(std::string_view source, uint64_t start) {
  if (!atLineStart(source, start)) return 0;
  uint64_t blanks = 0;
  for (uint64_t at = start; at < source.size(); ++at) {
    const char c = source[static_cast<size_t>(at)];
    if (c == '\n') blanks = at + 1 - start;
    if (c != ' ' && c != '\n' && c != '\r' && c != '\v' && c != '\f') break;
  }
  return blanks;
}

// "END OF FILE", or "END OF FILE" in a spreadsheet's quotes, at `offset`: its length, else 0.
size_t sentinelWordsAt(std::string_view source, uint64_t offset) {
  const std::string_view rest = source.substr(static_cast<size_t>(offset));
  if (rest.substr(0, kSentinel.size()) == kSentinel) return kSentinel.size();
  if (rest.size() >= kSentinel.size() + 2 && rest[0] == '"' && rest.substr(1, kSentinel.size()) == kSentinel &&
      rest[kSentinel.size() + 1] == '"') {
    return kSentinel.size() + 2;
  }
  return 0;
}

// END OF FILE as it is mistyped: in any letter case, with blanks around it.
// The length of the field run at `offset` that holds it, else 0.
size_t sentinelLookAlikeAt(std::string_view source, uint64_t offset) {
  const std::string_view run = fieldRun(source, offset);
  return xal::text_shape::looksLikeSentinel(run) ? run.size() : 0;
}

// Whether only blanks and line ends follow `offset` to the end of the file.
bool onlyLineEndsAfter(std::string_view source, uint64_t offset) {
  for (uint64_t at = offset; at < source.size(); ++at) {
    const char c = source[static_cast<size_t>(at)];
    if (c != ' ' && !isLineEnd(c)) return false;
  }
  return true;
}

std::vector<XalEdit> mendByteOrderMark(std::string_view source) {
  if (source.substr(0, kByteOrderMark.size()) != kByteOrderMark) return {};
  return {deletion(0, kByteOrderMark.size())};
}

// A list item of keywords and numbers with spaces between them gets a comma
// for each run of spaces. A space where a tab belongs is no such item: which
// space was the tab is a guess.
std::vector<XalEdit> mendSpacedItems(const XalDiagnostic& d, std::string_view source) {
  const std::string_view run = fieldRun(source, d.offset);
  if (delimiterAfter(source, d.offset, run) != ',') return {};
  std::vector<XalEdit> edits;
  size_t word = 0;
  while (word < run.size()) {
    size_t end = run.find(' ', word);
    if (end == std::string_view::npos) end = run.size();
    const std::string_view item = run.substr(word, end - word);
    const bool number =
        !item.empty() && item.find_first_not_of("0123456789") == std::string_view::npos && item[0] != '0';
    if (!number && xal::text_shape::keywordValue(item) == 0) return {};
    size_t next = end;
    while (next < run.size() && run[next] == ' ') ++next;
    if (next > end && next == run.size()) return {};  // a trailing space is no list of items
    if (next > end) edits.push_back(XalEdit{d.offset + end, next - end, ","});
    word = next;
  }
  return edits;
}

// Blanks around a keyword go; otherwise the item may be several in one.
std::vector<XalEdit> mendKeywordSpace(const XalDiagnostic& d, std::string_view source) {
  const std::string_view run = fieldRun(source, d.offset);
  const std::string_view trimmed = xal::text_shape::trimBlanks(run);
  if (trimmed.size() == run.size()) return mendSpacedItems(d, source);
  if (trimmed.empty() || xal::text_shape::keywordValue(trimmed) == 0) return {};
  const uint64_t lead = static_cast<uint64_t>(trimmed.data() - run.data());
  const uint64_t trail = run.size() - lead - trimmed.size();
  std::vector<XalEdit> edits;
  if (lead > 0) edits.push_back(deletion(d.offset, lead));
  if (trail > 0) edits.push_back(deletion(d.offset + lead + trimmed.size(), trail));
  return edits;
}

std::vector<XalEdit> mendUnknownKeyword(const XalDiagnostic& d, std::string_view source) {
  const std::string_view run = fieldRun(source, d.offset);
  const char after = delimiterAfter(source, d.offset, run);
  if (after != '\t' && after != ',') return {};
  if (run.find('\0') != std::string_view::npos) return {};
  const std::string_view keyword = xal::text_shape::onlyNearestKeyword(run);
  if (keyword.empty()) return {};
  return {XalEdit{d.offset, run.size(), std::string(keyword)}};
}

std::vector<XalEdit> mendBlankLine(const XalDiagnostic& d, std::string_view source) {
  const uint64_t start = rawStart(source, d.offset);
  const uint64_t blanks = blankLinesAt(source, start);
  if (blanks == 0) return {};
  return {deletion(start, blanks)};
}

// A blank line before END OF FILE goes; the closing line gets back the tab an editor took.
std::vector<XalEdit> mendClosingLine(std::string_view source, uint64_t fieldStart) {
  const uint64_t offset = rawStart(source, fieldStart);
  if (!atLineStart(source, offset)) return {};
  const uint64_t blanks = blankLinesAt(source, offset);
  const uint64_t start = offset + blanks;
  std::vector<XalEdit> edits;
  if (blanks > 0) edits.push_back(deletion(offset, blanks));
  if (source.substr(static_cast<size_t>(start), kSentinel.size() + 1) == std::string(kSentinel) + "\t") return edits;
  size_t words = sentinelWordsAt(source, start);
  if (words == 0) words = sentinelLookAlikeAt(source, start);
  if (words == 0) return {};
  if (delimiterAfter(source, start, source.substr(static_cast<size_t>(start), words)) == '\t') {
    // The tab is there: only the words are mistyped.
    if (!onlyLineEndsAfter(source, start + words + 1)) return {};
    edits.push_back(XalEdit{start, words, std::string(kSentinel)});
    return edits;
  }
  if (!onlyLineEndsAfter(source, start + words)) return {};
  const std::string_view after = source.substr(static_cast<size_t>(start + words));
  const std::string lineEnd = after.find("\r\n") != std::string_view::npos ? "\r\n"
                              : after.find('\n') != std::string_view::npos ? "\n"
                                                                           : "";
  edits.push_back(XalEdit{start, source.size() - start, std::string(kSentinel) + "\t" + lineEnd});
  return edits;
}

// A sentinel-spelling whose cause is a blank line before END OF FILE, or
// the closing line's words mistyped (`end of file`, `END OF FILE ` with a
// space) on the table's last line: nothing after it that it would cut off.
std::vector<XalEdit> mendSentinelSpelling(const XalDiagnostic& d, std::string_view source) {
  const uint64_t start = rawStart(source, d.offset);
  if (!atLineStart(source, start)) return {};
  const uint64_t blanks = blankLinesAt(source, start);
  const uint64_t at = start + blanks;
  std::vector<XalEdit> edits;
  if (blanks > 0) edits.push_back(deletion(start, blanks));
  const size_t words = sentinelLookAlikeAt(source, at);
  const bool mistyped = words != 0 && source.substr(static_cast<size_t>(at), words) != kSentinel &&
                        delimiterAfter(source, at, source.substr(static_cast<size_t>(at), words)) == '\t' &&
                        onlyLineEndsAfter(source, at + words + 1);
  if (mistyped) {
    edits.push_back(XalEdit{at, words, std::string(kSentinel)});
    return edits;
  }
  // The blank lines alone hide the words, when the words are right.
  if (blanks > 0 && sentinelWordsAt(source, at) == kSentinel.size()) return edits;
  return {};
}

// An empty field or a text that starts with a tab, right after a tab: the tab typed twice.
std::vector<XalEdit> mendLeadingTab(const XalDiagnostic& d, std::string_view source) {
  if (d.offset == 0 || d.offset >= source.size()) return {};
  if (source[static_cast<size_t>(d.offset)] != '\t' || source[static_cast<size_t>(d.offset - 1)] != '\t') return {};
  return {deletion(d.offset, 1)};
}

// The comma goes where the list's end character stands.
std::vector<XalEdit> mendMissingComma(const XalDiagnostic& d, std::string_view source) {
  XalSourceBytes bytes;
  bytes.bytes = source.data();
  bytes.size = source.size();
  const uint64_t at = xal::source_lines::advanced(bytes, d.offset, d.advance);
  if (at >= source.size()) return {};
  const char c = source[static_cast<size_t>(at)];
  if (c != '\t' && c != '\n' && !(c == '\r' && at + 1 < source.size() && source[static_cast<size_t>(at + 1)] == '\n')) {
    return {};
  }
  return {XalEdit{at, 0, ","}};
}

// Every NUL byte of the text goes, from the one the diagnostic names to the text's end.
std::vector<XalEdit> mendNulByte(const XalDiagnostic& d, std::string_view source) {
  XalSourceBytes bytes;
  bytes.bytes = source.data();
  bytes.size = source.size();
  const uint64_t at = xal::source_lines::advanced(bytes, d.offset, d.advance);
  const uint64_t end = std::min<uint64_t>(d.offset + d.fieldLength, source.size());
  if (at >= end || source[static_cast<size_t>(at)] != '\0') return {};
  std::vector<XalEdit> edits;
  for (uint64_t i = at; i < end;) {
    if (source[static_cast<size_t>(i)] != '\0') {
      ++i;
      continue;
    }
    uint64_t run = i;
    while (run < end && source[static_cast<size_t>(run)] == '\0') ++run;
    edits.push_back(deletion(i, run - i));
    i = run;
  }
  return edits;
}

std::vector<XalEdit> mendListSpace(const XalDiagnostic& d, std::string_view source) {
  const std::string_view rest = source.substr(static_cast<size_t>(std::min<uint64_t>(d.offset, source.size())));
  size_t blanks = 0;
  for (size_t n; (n = xal::text_shape::blankAt(rest, blanks)) != 0;) blanks += n;
  if (blanks == 0) return {};
  return {deletion(d.offset, blanks)};
}

// Digits in groups of three after the first, all with one separator: 1,000 or 1.000.000.
std::vector<XalEdit> mendThousands(const XalDiagnostic& d, std::string_view source) {
  const std::string_view rest = source.substr(static_cast<size_t>(std::min<uint64_t>(d.offset, source.size())));
  size_t lead = 0;
  while (lead < rest.size() && isDigit(rest[lead])) ++lead;
  if (lead == 0 || lead > 3 || lead >= rest.size() || (rest[lead] != ',' && rest[lead] != '.')) return {};
  const char separator = rest[lead];
  std::string digits(rest.substr(0, lead));
  size_t at = lead;
  // A group is three digits exactly: in a list, `67,108,865,67108866,` ends its number before 67108866.
  while (at + 3 < rest.size() && rest[at] == separator && isDigit(rest[at + 1]) && isDigit(rest[at + 2]) &&
         isDigit(rest[at + 3]) && (at + 4 == rest.size() || !isDigit(rest[at + 4]))) {
    digits.append(rest.substr(at + 1, 3));
    at += 4;
  }
  if (at == lead) return {};
  const bool ends = at == rest.size() || rest[at] == '\t' || rest[at] == ',' || isLineEnd(rest[at]);
  if (!ends) return {};
  return {XalEdit{d.offset, at, digits}};
}

// A keyword or a number between typographic quotes, which a word processor
// put there: the quotes go.
std::vector<XalEdit> mendTypographicQuotes(const XalDiagnostic& d, std::string_view source) {
  const std::string_view run = fieldRun(source, d.offset);
  std::string_view inner;
  if (!xal::text_shape::unquoteTypographic(run, &inner) || inner.empty()) return {};
  const bool number = inner.find_first_not_of("0123456789") == std::string_view::npos;
  if (!number && xal::text_shape::keywordValue(inner) == 0) return {};
  return {XalEdit{d.offset, run.size(), std::string(inner)}};
}

// 0x0800000A, as a programmer writes it: the same number in decimal, which
// is all a field can hold. Eight hexadecimal digits at most, as 32 bits hold.
std::vector<XalEdit> mendHexNumber(const XalDiagnostic& d, std::string_view source) {
  const std::string_view run = fieldRun(source, d.offset);
  const std::string_view text = xal::text_shape::trimWhiteSpace(run);
  uint32_t value = 0;
  if (!xal::text_shape::hexNumber(text, &value)) return {};
  const uint64_t at = d.offset + static_cast<uint64_t>(text.data() - run.data());
  return {XalEdit{at, text.size(), std::to_string(value)}};
}

// The quotes go and doubled quotes become single; a field that holds a tab
// or a line break between its quotes is no one field of this table.
std::vector<XalEdit> mendQuoted(const XalDiagnostic& d, std::string_view source) {
  if (d.offset < source.size() && source[static_cast<size_t>(d.offset)] != '"') return mendTypographicQuotes(d, source);
  if (d.offset >= source.size()) return {};
  std::string inner;
  size_t at = static_cast<size_t>(d.offset) + 1;
  for (;; ++at) {
    if (at >= source.size()) return {};
    const char c = source[at];
    if (c == '\t' || isLineEnd(c)) return {};
    if (c != '"') {
      inner += c;
      continue;
    }
    if (at + 1 < source.size() && source[at + 1] == '"') {
      inner += '"';
      ++at;
      continue;
    }
    break;
  }
  const size_t end = at + 1;
  const bool ends = end == source.size() || source[end] == '\t' || source[end] == ',' || isLineEnd(source[end]);
  if (!ends) return {};
  return {XalEdit{d.offset, end - d.offset, inner}};
}

// A sequence number in a spreadsheet's quotes reads as no number: its quotes go.
std::vector<XalEdit> mendQuotedSequence(const XalDiagnostic& d, std::string_view source) {
  std::vector<XalEdit> edits = mendQuoted(d, source);
  if (edits.empty()) return edits;
  const std::string& inner = edits.front().replacement;
  if (inner.empty() || inner.find_first_not_of("0123456789") != std::string::npos) return {};
  return edits;
}

std::vector<XalEdit> mendHeaderRow(std::string_view source, uint64_t offset) {
  if (offset != 0) return {};
  const std::string_view first = source.substr(0, source.find('\t'));
  if (!xal::text_shape::isColumnName(xal::text_shape::trimWhiteSpace(first))) return {};
  const uint64_t end = pastLineEnd(source, 0);
  if (end >= source.size()) return {};
  return {deletion(0, end)};
}

// A file in which no byte past ASCII starts a UTF-8 sequence, read as
// Windows-1252 (of which Latin-1's letters are a part) and written as UTF-8.
// A file that mixes the two encodings has no one plain reading.
std::vector<XalEdit> mendEncoding(std::string_view source) {
  std::string utf8;
  utf8.reserve(source.size() + source.size() / 8);
  bool changed = false;
  for (size_t i = 0; i < source.size(); ++i) {
    const auto c = static_cast<unsigned char>(source[i]);
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
      continue;
    }
    if (xal::utf8::sequenceLength(source.substr(i, 4)) > 1) return {};
    const char32_t code = xal::text_codec::windows1252(c);
    if (code == 0) return {};  // no character in Windows-1252: the file is in some other encoding
    xal::text_codec::appendUtf8(&utf8, code);
    changed = true;
  }
  if (!changed) return {};
  return {XalEdit{0, source.size(), std::move(utf8)}};
}

// An error of the compiler: the traps at the head or the end of a table that
// stop it, each with its one mend.
std::vector<XalEdit> mendCompileError(const XalDiagnostic& d, std::string_view source) {
  const uint64_t start = d.relatedMessage.empty() ? d.offset : d.relatedOffset;
  if (start == 0 && source.substr(0, kByteOrderMark.size()) == kByteOrderMark) return mendByteOrderMark(source);
  std::vector<XalEdit> edits = mendHeaderRow(source, start);
  if (!edits.empty()) return edits;
  return mendClosingLine(source, start);
}

}  // namespace

std::vector<XalEdit> editsFor(const XalDiagnostic& diagnostic, std::string_view source) {
  if (diagnostic.offset > source.size()) return {};
  // Where the catalogue names a list item of several words a warning of its
  // own, its mend is that of the spaced items.
  if (xal::diagnostic::info(diagnostic.name).name == "list-item-words") return mendSpacedItems(diagnostic, source);
  switch (diagnostic.name) {
    case XAL_W_BYTE_ORDER_MARK:
      return mendByteOrderMark(source);
    case XAL_W_KEYWORD_SPACE:
      return mendKeywordSpace(diagnostic, source);
    case XAL_W_UNKNOWN_KEYWORD:
      return mendUnknownKeyword(diagnostic, source);
    case XAL_W_BLANK_LINE:
      return mendBlankLine(diagnostic, source);
    case XAL_W_SENTINEL_SPELLING:
      return mendSentinelSpelling(diagnostic, source);
    case XAL_W_LEADING_TAB:
      return mendLeadingTab(diagnostic, source);
    case XAL_W_LIST_MISSING_COMMA:
      return mendMissingComma(diagnostic, source);
    case XAL_W_LIST_SPACE:
      return mendListSpace(diagnostic, source);
    case XAL_W_NUL_BYTE:
      return mendNulByte(diagnostic, source);
    case XAL_W_THOUSANDS_SEPARATOR:
      return mendThousands(diagnostic, source);
    case XAL_W_HEX_NUMBER:
      return mendHexNumber(diagnostic, source);
    case XAL_W_QUOTED_FIELD:
      return mendQuoted(diagnostic, source);
    case XAL_W_TALK_SEQUENCE_NUMBER:
      return mendQuotedSequence(diagnostic, source);
    case XAL_W_HEADER_ROW:
      return mendHeaderRow(source, diagnostic.offset);
    case XAL_W_INVALID_UTF8:
      return mendEncoding(source);
    case XAL_E_COMPILE:
      return mendCompileError(diagnostic, source);
    default:
      return {};  // duplicates, a tab inside a text, a word far from every keyword: no plain mend
  }
}

void attach(XalDiagnostics* diagnostics, std::string_view source) {
  bool encodingOffered = false;
  for (XalDiagnostic& d : *diagnostics) {
    if (d.name == XAL_W_INVALID_UTF8) {
      if (encodingOffered) continue;
      encodingOffered = true;
    }
    d.fixes = editsFor(d, source);
  }
}

}  // namespace xal::mend
