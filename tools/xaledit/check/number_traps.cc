// The number traps, on bytes only: the same white space, sign and digits as
// the number value of a field.
#include "tools/xaledit/check/number_traps.h"

namespace xal::number_traps {

namespace {

// False at or past the end, so callers may pass an index equal to the size without a check of
// their own.
bool isDigit(std::string_view text, size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; }

bool isWhiteSpace(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// Skips one sign at most: in "+-5" it stops at the '-', so hasDigits finds no number there.
size_t digitsStart(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isWhiteSpace(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i;
}

size_t skipDigits(std::string_view text, size_t at) {
  while (isDigit(text, at)) ++at;
  return at;
}

// Loops because blanks and two-byte no-break spaces may alternate at the end. A line feed is not
// stripped, which lostAfterNumber relies on.
std::string_view withoutTrailingBlanks(std::string_view text) {
  for (;;) {
    if (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
      text.remove_suffix(1);
    } else if (text.size() >= 2 && text.substr(text.size() - 2) == "\xC2\xA0") {
      text.remove_suffix(2);  // a no-break space in UTF-8
    } else {
      return text;
    }
  }
}

}  // namespace

size_t digitsEnd(std::string_view text) { return skipDigits(text, digitsStart(text)); }

bool hasDigits(std::string_view text) { return isDigit(text, digitsStart(text)); }

// Skips white space itself instead of calling digitsStart, so a signed "-5" is not bare.
bool isBareNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && isWhiteSpace(text[at])) ++at;
  return isDigit(text, at) && skipDigits(text, at) == text.size();
}

bool isExponentForm(std::string_view text) {
  if (!hasDigits(text)) return false;
  size_t at = digitsEnd(text);
  // The separator is passed only with a digit after it: "1.5E3" goes on to the 'E', while "1.E3"
  // stays at the full stop and is no exponent.
  if (at < text.size() && (text[at] == '.' || text[at] == ',') && isDigit(text, at + 1)) at = skipDigits(text, at + 1);
  if (at >= text.size() || (text[at] != 'e' && text[at] != 'E')) return false;
  ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  return isDigit(text, at);
}

bool isThousandsForm(std::string_view text) {
  // The exponent is ruled out first, since "1.34218E+08" also has a digit after its full stop.
  if (!hasDigits(text) || isExponentForm(text)) return false;
  const size_t at = digitsEnd(text);
  return at < text.size() && (text[at] == ',' || text[at] == '.') && isDigit(text, at + 1);
}

std::string_view lostAfterNumber(std::string_view text) {
  if (!hasDigits(text) || isExponentForm(text) || isThousandsForm(text)) return {};
  std::string_view rest = withoutTrailingBlanks(text.substr(digitsEnd(text)));
  // Even a lone line feed after the digits gives an empty result.
  if (rest.find('\n') != std::string_view::npos) return {};
  return rest;
}

}  // namespace xal::number_traps
