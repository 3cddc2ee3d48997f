// The entry-like test for lines after the closing line, on bytes only.
#include "tools/xaledit/check/after_sentinel.h"

#include "core/field_reader.h"

namespace xal::after_sentinel {

namespace {

// Minus and plus count as word bytes, so a signed number such as -5 passes as one word.
bool isWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '+';
}

// Carriage returns go as well as spaces, at both ends only; a blank inside the text stays.
std::string_view trimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool looksLikeEntry(std::string_view line) {
  const size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return false;
  const std::string_view first = trimSpaces(line.substr(0, tab));
  // A closing line that stands here again is no entry, nor is a line whose first field is blank.
  if (first.empty() || first == xal::field_reader::kSentinel) return false;
  for (const char c : first) {
    // A blank left inside the field ends up here, so "see row" fails at its space.
    if (!isWordByte(c)) return false;
  }
  return true;
}

}  // namespace xal::after_sentinel
