// The text-shape questions, on bytes only: no locale.
#include "tools/xaledit/common/text_shape.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/ascii_case.h"
#include "core/field_reader.h"
#include "core/keyword_table.h"

namespace xal::text_shape {

namespace {

using xal::ascii_case::upper;

// The range 0x09 to 0x0D takes in tab, line feed, vertical tab, form feed and carriage return. A
// no-break space is not among them; blankAt knows that one.
bool isWhiteSpace(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// The optimal string alignment distance, letter case aside: insertions,
// deletions, substitutions and swaps of two neighbours each count one, so a
// typing slip ("eWst" for "WEST") is as near as a wrong letter.
size_t editDistance(std::string_view a, std::string_view b) {
  // One entry more than the longest keyword, because column 0 stands for the empty prefix of `b`.
  // Only `a` is put in upper case, so `b` must come in upper case already.
  constexpr size_t kWidth = xal::keyword_table::kLongest + 1;
  // Keeps the fixed rows from being overrun; a `b` this long gets its own length as the answer,
  // not a computed distance.
  if (b.size() >= kWidth) return b.size();
  size_t before[kWidth], previous[kWidth], row[kWidth];  // rows i - 2, i - 1 and i
  // Row 0: turning an empty text into the first j letters of `b` takes j insertions.
  for (size_t j = 0; j <= b.size(); ++j) previous[j] = before[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t replace = previous[j - 1] + (upper(a[i - 1]) == b[j - 1] ? 0 : 1);
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, replace});
      // A swap continues from two rows and two columns back. For "eWst" against "WEST", at i = 2
      // and j = 2 the letters match crosswise, so the cell becomes before[0] + 1 = 1, and the
      // equal "ST" leaves the distance at 1.
      if (i > 1 && j > 1 && upper(a[i - 1]) == b[j - 2] && upper(a[i - 2]) == b[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    // `previous` must move to `before` ahead of the next copy, which overwrites it.
    std::copy(previous, previous + b.size() + 1, before);
    std::copy(row, row + b.size() + 1, previous);
  }
  return previous[b.size()];
}

#if defined(__SSE2__)
// The tabs and bytes past ASCII among `count` bytes (16 or 64), as the bits of
// a mask; for 64 the bits of four chunks are merged, so only zero tells.
unsigned tabOrNonAscii16(const unsigned char* bytes, size_t count) {
  const __m128i tab = _mm_set1_epi8('\t');
  __m128i marks = _mm_setzero_si128();
  for (size_t at = 0; at < count; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    // movemask reads only the top bit of each byte. A byte past ASCII has it set already, and the
    // comparison turns a tab into 0xFF, so a single OR marks both.
    marks = _mm_or_si128(marks, _mm_or_si128(chunk, _mm_cmpeq_epi8(chunk, tab)));
  }
  return static_cast<unsigned>(_mm_movemask_epi8(marks));
}

#endif

}  // namespace

size_t blankAt(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  const auto c = static_cast<unsigned char>(text[at]);
  if (c == ' ' || c == 0xA0) return 1;
  if (c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0xA0) return 2;
  return 0;
}

std::string_view trimBlanks(std::string_view text) {
  // blankAt returns 0 for an empty text too, so the loop also ends when the text is nothing but
  // blanks.
  for (size_t n; (n = blankAt(text, 0)) != 0;) text.remove_prefix(n);
  for (;;) {
    if (!text.empty() && (text.back() == ' ' || static_cast<unsigned char>(text.back()) == 0xA0)) {
      const bool twoBytes = text.size() >= 2 && static_cast<unsigned char>(text.back()) == 0xA0 &&
                            static_cast<unsigned char>(text[text.size() - 2]) == 0xC2;
      text.remove_suffix(twoBytes ? 2 : 1);
      continue;
    }
    return text;
  }
}

std::string_view trimWhiteSpace(std::string_view text) {
  while (!text.empty() && isWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

uint32_t keywordValue(std::string_view text) {
  // The length check comes first because the buffer below is sized for the longest keyword.
  if (text.empty() || text.size() > xal::keyword_table::kLongest) return 0;
  char upperCased[xal::keyword_table::kLongest + 1];
  for (size_t i = 0; i < text.size(); ++i) upperCased[i] = upper(text[i]);
  return xal::keyword_table::find(upperCased, text.size());
}

std::vector<std::string_view> nearestKeywords(std::string_view text) {
  std::vector<std::string_view> nearest;
  if (text.empty() || text.size() > xal::keyword_table::kLongest + 2) return nearest;
  const size_t farthest = text.size() <= 4 ? 1 : 2;  // short words are close to too many others
  size_t bestDistance = farthest + 1;
  std::vector<uint32_t> values;  // two spellings of one value are one candidate
  for (const auto& keyword : xal::keyword_table::kTable) {
    const size_t distance = editDistance(text, keyword.word);
    if (distance > bestDistance) continue;
    // A strictly nearer keyword throws out those gathered so far. The values go with them, or a
    // spelling seen at the greater distance would still shut out its value here.
    if (distance < bestDistance) {
      nearest.clear();
      values.clear();
      bestDistance = distance;
    }
    // The first spelling in the table stands for its value. onlyNearestKeyword relies on this: two
    // spellings of one value leave a single entry and so do not count as a tie.
    if (std::find(values.begin(), values.end(), keyword.value) != values.end()) continue;
    nearest.push_back(keyword.word);
    values.push_back(keyword.value);
  }
  return nearest;
}

// On a tie the first candidate in the table's order wins; where a guess would do harm,
// onlyNearestKeyword gives an empty view instead.
std::string_view nearestKeyword(std::string_view text) {
  const std::vector<std::string_view> nearest = nearestKeywords(text);
  return nearest.empty() ? std::string_view() : nearest.front();
}

std::string_view onlyNearestKeyword(std::string_view text) {
  const std::vector<std::string_view> nearest = nearestKeywords(text);
  return nearest.size() == 1 ? nearest.front() : std::string_view();
}

size_t firstTabOrNonAscii(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
#if defined(__SSE2__)
  // Sixty-four bytes a step with one test, then sixteen to find the spot.
  while (i + 64 <= text.size() && !tabOrNonAscii16(bytes + i, 64)) i += 64;
  // Reached with fewer than 64 bytes left or with a mark somewhere in the next 64, so at most four
  // of these steps are needed.
  for (; i + 16 <= text.size(); i += 16) {
    const unsigned marks = tabOrNonAscii16(bytes + i, 16);
    // Bit n of the mask belongs to byte n of the chunk, so the lowest set bit is the first hit:
    // marks of 0b1000 give i + 3.
    if (marks != 0) return i + static_cast<size_t>(__builtin_ctz(marks));
  }
#endif
  // Takes the last bytes, fewer than sixteen, or the whole text where SSE2 is not there.
  for (; i < text.size(); ++i) {
    if (bytes[i] == '\t' || bytes[i] >= 0x80) return i;
  }
  return std::string_view::npos;
}

bool isColumnName(std::string_view text) {
  static constexpr std::string_view kNames[] = {
      "ID",   "IDS",     "IDENTIFIER", "KEY",     "KEYWORD",   "NAME",     "NUMBER", "NO",        "NR",
      "NUM",  "COMMAND", "WORD",       "VERB",    "CHARACTER", "WHO",      "TOPIC",  "TYPE",      "KIND",
      "CLUE", "DEATH",   "LINE",       "SPEAKER", "ENTRY",     "SEQUENCE", "SEQ",    "REFERENCE", "REF",
  };
  // The longest name in the list has ten letters, so the limit turns no name away and spares long
  // texts the copy.
  if (text.empty() || text.size() > 16) return false;
  std::string upperCased;
  for (char c : text) upperCased += upper(c);
  return std::find(std::begin(kNames), std::end(kNames), upperCased) != std::end(kNames);
}

bool unquote(std::string_view text, std::string* inner) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  // The result is built in place, so `text` must not be a view into `*inner`.
  inner->clear();
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    *inner += text[i];
    // Skips the second quote of a pair, so "a""b" gives a"b. The test i + 2 < size keeps the
    // closing quote from being taken as half of a pair; a lone quote inside is kept as it is.
    if (text[i] == '"' && i + 2 < text.size() && text[i + 1] == '"') ++i;
  }
  return true;
}

namespace {

// A typographic quote at the start of `text`: its length in UTF-8, else 0.
size_t typographicQuoteAt(std::string_view text) {
  constexpr std::string_view kQuotes[] = {"\xE2\x80\x9C", "\xE2\x80\x9D", "\xE2\x80\x98", "\xE2\x80\x99",
                                          "\xE2\x80\x9E", "\xE2\x80\x9A", "\xC2\xAB",     "\xC2\xBB"};
  for (const std::string_view quote : kQuotes) {
    if (text.substr(0, quote.size()) == quote) return quote.size();
  }
  return 0;
}

}  // namespace

// The opening and closing quotes need not belong together: any two of the list will do. `*inner`
// is a view into `text`, with nothing copied, and is left alone on false.
bool unquoteTypographic(std::string_view text, std::string_view* inner) {
  const size_t open = typographicQuoteAt(text);
  if (open == 0) return false;
  // The closing quote: the last one, of two or three bytes.
  for (const size_t close : {size_t{3}, size_t{2}}) {
    // The length must equal `close`, since a two-byte quote could otherwise match at the start of
    // a three-byte tail. Quotes with nothing between them are refused as well.
    if (text.size() <= open + close || typographicQuoteAt(text.substr(text.size() - close)) != close) continue;
    const std::string_view between = text.substr(open, text.size() - open - close);
    for (size_t i = 0; i < between.size(); ++i) {
      // U+2019 is in the list, so a text with a typographic apostrophe inside is refused too.
      if (typographicQuoteAt(between.substr(i)) != 0 || between[i] == '"') return false;
    }
    *inner = between;
    return true;
  }
  return false;
}

bool hexNumber(std::string_view text, uint32_t* value) {
  // Ten characters leave at most eight digits after the prefix, so the 32-bit sum below cannot
  // overflow; three is the prefix and one digit.
  if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
  uint32_t number = 0;
  for (const char c : text.substr(2)) {
    const int nibble = c >= '0' && c <= '9'   ? c - '0'
                       : c >= 'a' && c <= 'f' ? c - 'a' + 10
                       : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : -1;
    if (nibble < 0) return false;
    // For 0x1F: first 1, then 1 * 16 + 15 = 31.
    number = number * 16 + static_cast<uint32_t>(nibble);
  }
  *value = number;
  return true;
}

bool looksLikeSentinel(std::string_view text) {
  // Line ends lie outside any no-break space, so white space goes first: a text ending in A0 0D 0A
  // loses 0D 0A, then A0.
  text = trimBlanks(trimWhiteSpace(text));
  constexpr std::string_view kSentinel = xal::field_reader::kSentinel;  // the closing line's first field
  if (text.size() != kSentinel.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (upper(text[i]) != kSentinel[i]) return false;
  }
  return true;
}

}  // namespace xal::text_shape
