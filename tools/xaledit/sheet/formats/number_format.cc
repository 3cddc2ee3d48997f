// A format code is read section by section (positive;negative;zero;text)
// into tokens; a section that mixes dates and digits, or holds a part whose
// shown form this reader cannot know for sure (fractions, exponents, fills,
// conditions, elapsed times), makes the result inexact rather than a guess.
#include "tools/xaledit/sheet/formats/number_format.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/ascii_case.h"

namespace xal::number_format {

namespace {

// Renders a stored number as the text its format code gives, and says whether that text is exact.
// The entry point splits the code into sections, picks one by the value's sign, turns it into
// tokens and settles which "m" runs are minutes. The section is then rendered as a date, as the
// general format, as literals alone or as digits, depending on the token kinds it holds. A part
// that cannot be rendered marks the section unknown, and this ends as an inexact result. The order
// of these enumerators matters, because the date and digit tests compare kinds as ranges.
enum TokenKind : unsigned char {
  TOKEN_LITERAL,
  TOKEN_ZERO,  // a digit that is always shown
  TOKEN_HASH,  // a digit shown when it is significant
  TOKEN_POINT,
  TOKEN_COMMA,
  TOKEN_PERCENT,
  TOKEN_YEAR,
  TOKEN_MONTH,  // or minutes: settled by its neighbours
  TOKEN_DAY,
  TOKEN_HOUR,
  TOKEN_MINUTE,
  TOKEN_SECOND,
  TOKEN_AMPM,  // "AM/PM" (width 2) or "A/P" (width 1)
  TOKEN_TEXT,  // @
  TOKEN_GENERAL,
  TOKEN_UNKNOWN,  // a part whose shown form cannot be known exactly
};

struct Token {
  TokenKind kind;
  unsigned width = 1;  // letters in a row: "yyyy" is 4
  std::string text;    // a literal's text
};

// Tokens own copies of their text, so a section does not depend on the format code staying alive.
// The two flags are kept apart because a slash is harmless in a date but makes a digit section
// inexact, while an unknown part makes either inexact.
struct Section {
  std::vector<Token> tokens;
  bool unknown = false;
  bool slash = false;
};

using xal::ascii_case::lower;

// Needs `at` to be no greater than the text's size, since the subtraction is unsigned and would
// wrap round.
bool startsWithNoCase(std::string_view text, size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (lower(text[at + i]) != lower(word[i])) return false;
  }
  return true;
}

// The format's sections, split at semicolons outside quotes, brackets and escapes.
std::vector<std::string_view> sectionsOf(std::string_view code) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  bool quoted = false, bracket = false;
  for (size_t at = 0; at < code.size(); ++at) {
    const char c = code[at];
    if (quoted) {
      quoted = c != '"';
    } else if (bracket) {
      bracket = c != ']';
    } else if (c == '"') {
      quoted = true;
    } else if (c == '[') {
      bracket = true;
    } else if (c == '\\' || c == '_' || c == '*') {
      // Skipping the next character keeps an escaped semicolon, quote or bracket from being taken
      // as syntax: in 0\;0 the semicolon splits nothing.
      ++at;  // the next character is this one's own
    } else if (c == ';') {
      sections.push_back(code.substr(start, at - start));
      start = at + 1;
    }
  }
  // The last section has no semicolon after it, so it is added here. The result therefore holds at
  // least one section, even for an empty code, and show can index section 0 without a check.
  sections.push_back(code.substr(start));
  return sections;
}

// Neighbouring literals are merged into one token. Even an empty text adds a token when none
// precedes it, so a section made of "" alone does not count as empty and shows nothing instead of
// the number.
void literal(Section* section, std::string_view text) {
  if (!section->tokens.empty() && section->tokens.back().kind == TOKEN_LITERAL) {
    section->tokens.back().text += text;
  } else {
    section->tokens.push_back(Token{TOKEN_LITERAL, 1, std::string(text)});
  }
}

// "[Red]" and "[Color7]" only colour; "[$€-407]" gives a currency sign; a
// condition or an elapsed time cannot be shown for sure.
void bracketed(Section* section, std::string_view inside) {
  if (!inside.empty() && inside.front() == '$') {
    const size_t dash = inside.find('-');
    // The text starts after the dollar sign, so its length is the dash's position less one: in
    // $€-407 only the € is kept. Without a dash, all the rest is the sign.
    literal(section, inside.substr(1, dash == std::string_view::npos ? std::string_view::npos : dash - 1));
    return;
  }
  // The word "color" is matched as a prefix because a number follows it; the names must match the
  // whole bracket.
  const bool colour = startsWithNoCase(inside, 0, "color") || [&] {
    for (const std::string_view name : {"black", "blue", "cyan", "green", "magenta", "red", "white", "yellow"}) {
      if (inside.size() == name.size() && startsWithNoCase(inside, 0, name)) return true;
    }
    return false;
  }();
  if (!colour) section->unknown = true;
}

// The letter must be given in lower case, as only the text's side is folded.
unsigned run(std::string_view text, size_t at, char letter) {
  unsigned width = 0;
  while (at + width < text.size() && lower(text[at + width]) == letter) ++width;
  return width;
}

// Each pass consumes at least one character, so the loop ends on malformed codes too. An unclosed
// quote or bracket takes the rest of the section. The order of the branches matters: quotes,
// escapes and brackets come before the letter tests, so that letters inside them are not read as
// date parts.
Section tokensOf(std::string_view code) {
  Section section;
  for (size_t at = 0; at < code.size();) {
    const char c = code[at];
    const char l = lower(c);
    if (c == '"') {
      const size_t close = code.find('"', at + 1);
      literal(&section, code.substr(at + 1, close == std::string_view::npos ? std::string_view::npos : close - at - 1));
      at = close == std::string_view::npos ? code.size() : close + 1;
    } else if (c == '\\' && at + 1 < code.size()) {
      literal(&section, code.substr(at + 1, 1));
      at += 2;
    } else if (c == '_' && at + 1 < code.size()) {
      literal(&section, " ");  // a space as wide as the next character
      at += 2;
    } else if (c == '/') {
      literal(&section, "/");
      section.slash = true;  // a date's separator, or a fraction's bar
      ++at;
    } else if (c == '*' || c == '?' || l == 'e' || l == 'g' || l == 'b') {
      // Tested before the section is marked unknown, as "general" starts with one of the letters
      // that otherwise do so.
      if (startsWithNoCase(code, at, "general")) {
        section.tokens.push_back(Token{TOKEN_GENERAL, 1, {}});
        at += 7;
        continue;
      }
      section.unknown = true;  // a fill, a fraction, an exponent, an era
      ++at;
    } else if (c == '[') {
      const size_t close = code.find(']', at);
      bracketed(&section,
                code.substr(at + 1, close == std::string_view::npos ? std::string_view::npos : close - at - 1));
      at = close == std::string_view::npos ? code.size() : close + 1;
    } else if (startsWithNoCase(code, at, "am/pm")) {
      section.tokens.push_back(Token{TOKEN_AMPM, 2, {}});
      at += 5;
    } else if (startsWithNoCase(code, at, "a/p")) {
      section.tokens.push_back(Token{TOKEN_AMPM, 1, {}});
      at += 3;
    } else if (l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's') {
      // A run of one letter is a single token, because its length selects the form: "mm" is a
      // padded number and "mmmm" a full name.
      const unsigned width = run(code, at, l);
      const TokenKind kind = l == 'y'   ? TOKEN_YEAR
                             : l == 'm' ? TOKEN_MONTH
                             : l == 'd' ? TOKEN_DAY
                             : l == 'h' ? TOKEN_HOUR
                                        : TOKEN_SECOND;
      section.tokens.push_back(Token{kind, width, {}});
      at += width;
    } else if (c == '0' || c == '#') {
      section.tokens.push_back(Token{c == '0' ? TOKEN_ZERO : TOKEN_HASH, 1, {}});
      ++at;
    } else if (c == '.' || c == ',' || c == '%') {
      section.tokens.push_back(Token{c == '.' ? TOKEN_POINT : c == ',' ? TOKEN_COMMA : TOKEN_PERCENT, 1, {}});
      ++at;
    } else if (c == '@') {
      section.tokens.push_back(Token{TOKEN_TEXT, 1, {}});
      ++at;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      section.unknown = true;  // a letter that has a meaning of its own somewhere
      ++at;
    } else {
      literal(&section, code.substr(at, 1));
      ++at;
    }
  }
  return section;
}

// Holds only while the date kinds, from year to AM/PM, stay next to each other in TokenKind; a new
// date kind belongs inside that range.
bool isDateToken(TokenKind kind) { return kind >= TOKEN_YEAR && kind <= TOKEN_AMPM; }
// Commas and percent signs count as digit tokens here. Callers that need a narrower set exclude
// them on their own.
bool isDigitToken(TokenKind kind) { return kind >= TOKEN_ZERO && kind <= TOKEN_PERCENT; }

// An "m" is minutes right after an hour or right before a second.
void settleMinutes(Section* section) {
  std::vector<Token>& tokens = section->tokens;
  for (size_t i = 0; i < tokens.size(); ++i) {
    // Three or more letters ask for a month's name, so they are never minutes.
    if (tokens[i].kind != TOKEN_MONTH || tokens[i].width > 2) continue;
    TokenKind before = TOKEN_LITERAL, after = TOKEN_LITERAL;
    // Looks back to the nearest date token and steps over literals such as the colon. In
    // yyyy-mm-dd hh:mm the first mm finds a year before and a day after and stays a month; the
    // second finds the hour and becomes minutes.
    for (size_t j = i; j-- > 0;) {
      if (isDateToken(tokens[j].kind)) {
        before = tokens[j].kind;
        break;
      }
    }
    for (size_t j = i + 1; j < tokens.size(); ++j) {
      if (isDateToken(tokens[j].kind)) {
        after = tokens[j].kind;
        break;
      }
    }
    if (before == TOKEN_HOUR || after == TOKEN_SECOND) tokens[i].kind = TOKEN_MINUTE;
  }
}

// --- dates ---

struct DateTime {
  int64_t year = 0;
  unsigned month = 0, day = 0, weekday = 0;  // weekday 0 is Sunday
  unsigned hour = 0, minute = 0, second = 0;
};

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The civil date of a count of days since 1970-01-01.
void civil(int64_t days, DateTime* out) {
  // Moves the count's origin to 1 March of year 0, so that a leap day falls at the end of a
  // counted year. Day 0 becomes 719468, which is era 4, year 369 of the era and day 306 of that
  // year, and comes out as 1970-01-01.
  days += 719468;
  // An era is 400 years, or 146097 days. The adjustment for negative counts makes the division
  // round down instead of towards zero.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  // Takes out the leap days passed so far, so that dividing by 365 gives whole years.
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months are counted from March as 0, since the five months from March to July have 153 days and
  // the same pattern of lengths then repeats.
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  out->day = static_cast<unsigned>(dayOfYear - (153 * mp + 2) / 5 + 1);
  out->month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close a year that began in March, so they belong to the next calendar
  // year.
  out->year = yearOfEra + era * 400 + (out->month <= 2 ? 1 : 0);
}

// A serial number as a date and time; false for the days a spreadsheet shows
// in its own way (before 1900-03-01, where the 1900 system counts a day that never was).
bool dateOf(double value, bool date1904, bool timeOnly, DateTime* out) {
  // On a false return `out` is left unfilled, so callers must test the result before they use it.
  if (!std::isfinite(value) || value < 0 || value > 2958466) return false;
  int64_t days = static_cast<int64_t>(std::floor(value));
  int64_t seconds = std::llround((value - static_cast<double>(days)) * 86400.0);
  // Rounding to whole seconds can reach a full day: a fraction of 0.999999 gives 86400 seconds,
  // which becomes midnight of the next day and not hour 24.
  if (seconds >= 86400) {
    ++days;
    seconds -= 86400;
  }
  // Shifts a 1904 count onto the 1900 one: serial 0 becomes 1462, which is 1904-01-01.
  if (date1904) days += 1462;
  if (days < 61 && !timeOnly) return false;  // a time alone shows whatever the day
  constexpr int64_t kSerialOf1970 = 25569;
  civil(days - kSerialOf1970, out);
  // The remainder lies between -6 and 6, so adding 11 keeps it positive for days before 1970; day
  // 0 gives 11 % 7 = 4, Thursday.
  out->weekday = static_cast<unsigned>(((days - kSerialOf1970) % 7 + 11) % 7);  // 1970-01-01 was a Thursday
  out->hour = static_cast<unsigned>(seconds / 3600);
  out->minute = static_cast<unsigned>(seconds / 60 % 60);
  out->second = static_cast<unsigned>(seconds % 60);
  return true;
}

// The width is a minimum: longer numbers are not cut.
std::string padded(int64_t value, unsigned width) {
  std::string digits = std::to_string(value);
  while (digits.size() < width) digits.insert(digits.begin(), '0');
  return digits;
}

bool hasAmPm(const Section& section) {
  for (const Token& token : section.tokens) {
    if (token.kind == TOKEN_AMPM) return true;
  }
  return false;
}

// Expects a section whose minutes are settled and a filled DateTime, since the month and weekday
// index the name tables directly. An AM/PM token anywhere in the section switches all its hours to
// the twelve-hour clock.
std::string dateText(const Section& section, const DateTime& at) {
  const bool twelve = hasAmPm(section);
  std::string out;
  for (const Token& token : section.tokens) {
    switch (token.kind) {
      case TOKEN_YEAR:
        out += token.width <= 2 ? padded(at.year % 100, 2) : padded(at.year, 4);
        break;
      case TOKEN_MONTH:
        // Five or more letters give the month's first letter alone, so March is M.
        out += token.width <= 2   ? padded(at.month, token.width)
               : token.width == 3 ? std::string(kMonths[at.month - 1], 3)
               : token.width == 4 ? std::string(kMonths[at.month - 1])
                                  : std::string(kMonths[at.month - 1], 1);
        break;
      case TOKEN_DAY:
        out += token.width <= 2   ? padded(at.day, token.width)
               : token.width == 3 ? std::string(kDays[at.weekday], 3)
                                  : std::string(kDays[at.weekday]);
        break;
      case TOKEN_HOUR:
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        out += padded(twelve ? (at.hour % 12 == 0 ? 12 : at.hour % 12) : at.hour, token.width > 1 ? 2 : 1);
        break;
      case TOKEN_MINUTE:
        out += padded(at.minute, token.width > 1 ? 2 : 1);
        break;
      case TOKEN_SECOND:
        out += padded(at.second, token.width > 1 ? 2 : 1);
        break;
      case TOKEN_AMPM:
        out += token.width == 2 ? (at.hour < 12 ? "AM" : "PM") : (at.hour < 12 ? "A" : "P");
        break;
      case TOKEN_LITERAL:
        out += token.text;
        break;
      // The tokenizer makes no literal of a comma, so the one in "mmmm d, yyyy" has to be written
      // out here.
      case TOKEN_COMMA:
        out.push_back(',');
        break;
      default:
        break;
    }
  }
  return out;
}

// The plain form of a date that cannot be shown exactly, for messages.
std::string plainDate(double value, bool date1904) {
  DateTime at;
  // Empty when dateOf refuses the value, which includes bare times such as 0.5, as the day is not
  // ignored here.
  if (!dateOf(value, date1904, false, &at)) return {};
  std::string text = padded(at.year, 4) + "-" + padded(at.month, 2) + "-" + padded(at.day, 2);
  if (at.hour != 0 || at.minute != 0 || at.second != 0) {
    text += " " + padded(at.hour, 2) + ":" + padded(at.minute, 2) + ":" + padded(at.second, 2);
  }
  return text;
}

// --- digits ---

// The value's decimal digits rounded half away from zero to `decimals`
// places, after the 15 significant digits a spreadsheet keeps.
bool roundedDigits(double value, unsigned decimals, std::string* integer, std::string* fraction) {
  char buffer[64];
  // One digit before the point and 14 after it make 15 significant digits. Rounding starts from
  // these and not from the binary value, so 2.345 to two places gives 2.35 even if its double lies
  // slightly below.
  std::snprintf(buffer, sizeof buffer, "%.14e", value);
  std::string mantissa;
  int exponent = 0;
  for (const char* p = buffer; *p != '\0'; ++p) {
    // Collects digits alone, so the decimal separator drops out whatever the locale uses.
    if (*p >= '0' && *p <= '9') mantissa.push_back(*p);
    if (*p == 'e') {
      exponent = std::atoi(p + 1);
      break;
    }
  }
  if (exponent > 20 || exponent < -40) return false;
  // digits of value = 0.mantissa * 10^(exponent + 1)
  const int pointAt = exponent + 1;  // digits before the point
  // Small values get leading zeros so that the digits start right at the point: 0.05 has pointAt
  // -1 and becomes 05 followed by zeros, with no integer digits.
  std::string digits = pointAt > 0 ? mantissa : std::string(static_cast<size_t>(-pointAt), '0') + mantissa;
  size_t intLength = pointAt > 0 ? static_cast<size_t>(pointAt) : 0;
  while (digits.size() < intLength + decimals + 1) digits.push_back('0');
  const bool up = digits[intLength + decimals] >= '5';
  digits.resize(intLength + decimals);
  // The carry runs left through nines. When all of them were nines, a new leading 1 lengthens the
  // integer part: 9.99 to one place is cut to 99, turns into 00 and then 100, read as 10.0.
  if (up) {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
      ++intLength;
    } else {
      ++digits[i - 1];
    }
  }
  *integer = digits.substr(0, intLength);
  *fraction = digits.substr(intLength);
  while (integer->size() > 1 && integer->front() == '0') integer->erase(integer->begin());
  // A zero integer part is returned empty, so that "#" shows nothing for it; numberText puts back
  // as many zeros as the format demands.
  if (*integer == "0") integer->clear();
  return true;
}

std::string grouped(const std::string& digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: 1234567 gives
    // 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// The digits part of a section: where it starts and ends among the tokens, and its shape.
struct DigitShape {
  size_t first = 0, last = 0;  // the digit tokens' span, `last` past the end
  unsigned integerZeros = 0;
  unsigned decimalZeros = 0, decimalHashes = 0;
  bool point = false, thousands = false;
  unsigned percents = 0;
};

// Finds the span from the first to the last digit, point or comma token and counts what it holds.
// It returns false for shapes that numberText cannot fill, such as literals between digits. With
// no such token the span is empty, with `first` past `last`.
bool digitShape(const Section& section, DigitShape* shape) {
  const std::vector<Token>& tokens = section.tokens;
  size_t first = tokens.size(), last = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == TOKEN_PERCENT) ++shape->percents;
    if (tokens[i].kind >= TOKEN_ZERO && tokens[i].kind <= TOKEN_COMMA) {
      first = first < i ? first : i;
      last = i + 1;
    }
  }
  shape->first = first;
  shape->last = last;
  for (size_t i = first; i < last; ++i) {
    const Token& token = tokens[i];
    switch (token.kind) {
      case TOKEN_ZERO:
        ++(shape->point ? shape->decimalZeros : shape->integerZeros);
        if (shape->point && shape->decimalHashes > 0) return false;  // "0.#0"
        break;
      case TOKEN_HASH:
        if (shape->point) ++shape->decimalHashes;
        break;
      case TOKEN_POINT:
        if (shape->point) return false;
        shape->point = true;
        break;
      case TOKEN_COMMA:
        if (i + 1 == last || shape->point) return false;  // a comma that scales by a thousand
        shape->thousands = true;
        break;
      default:
        return false;  // a literal or a percent inside the digits
    }
  }
  return true;
}

bool numberText(const Section& section, double value, bool minus, std::string* out) {
  DigitShape shape;
  if (!digitShape(section, &shape)) return false;
  // Done before rounding, so the decimals apply to the percentage: 0.1256 under 0.0% becomes 12.56
  // and shows 12.6%.
  for (unsigned i = 0; i < shape.percents; ++i) value *= 100;
  std::string integer, fraction;
  if (!roundedDigits(std::fabs(value), shape.decimalZeros + shape.decimalHashes, &integer, &fraction)) return false;
  while (fraction.size() > shape.decimalZeros && fraction.back() == '0') fraction.pop_back();
  while (integer.size() < shape.integerZeros) integer.insert(integer.begin(), '0');
  // Grouping follows the zero padding, so that padded zeros are separated too: 5 under 0,000 shows
  // 0,005.
  if (shape.thousands) integer = grouped(integer);
  const bool zero =
      integer.find_first_not_of("0,") == std::string::npos && fraction.find_first_not_of('0') == std::string::npos;
  std::string digits = integer + (shape.point ? "." + fraction : "");
  out->clear();
  // A value that rounds to zero loses its sign: -0.001 under 0.00 shows 0.00.
  if (minus && !zero) out->push_back('-');
  for (size_t i = 0; i < section.tokens.size(); ++i) {
    // The whole number is written at the first token of its span and the others are skipped, so
    // literals before and after it keep their places.
    if (i == shape.first && shape.first < shape.last) *out += digits;
    if (i >= shape.first && i < shape.last) continue;
    const Token& token = section.tokens[i];
    if (token.kind == TOKEN_LITERAL) *out += token.text;
    if (token.kind == TOKEN_PERCENT) out->push_back('%');
  }
  return true;
}

// A whole number in the general format; false for anything else.
bool generalText(double value, std::string* out) {
  // The limit keeps the result within 11 digits, and the cast below loses nothing.
  if (!std::isfinite(value) || value != std::trunc(value) || std::fabs(value) >= 1e11) return false;
  *out = std::to_string(static_cast<long long>(value));
  return true;
}

// The value comes in without its sign, and `minus` tells whether one has to be shown. Date tokens
// decide first, then general or text tokens, then literals alone, and digits last.
XalShownNumber showSection(const Section& section, double value, bool minus, bool date1904) {
  XalShownNumber shown;
  bool dates = false, digits = false, general = false, text = false, days = false;
  for (const Token& token : section.tokens) {
    dates = dates || isDateToken(token.kind);
    days = days || token.kind == TOKEN_YEAR || token.kind == TOKEN_MONTH || token.kind == TOKEN_DAY;
    // Commas are left out, since a date may contain one and would otherwise count as mixed with
    // digits.
    digits = digits || (isDigitToken(token.kind) && token.kind != TOKEN_COMMA);
    general = general || token.kind == TOKEN_GENERAL;
    text = text || token.kind == TOKEN_TEXT;
  }
  if (dates) {
    shown.kind = XAL_SHOWN_DATE;
    DateTime at;
    // With no year, month or day token the format shows a time alone, so dateOf may accept serials
    // before March 1900.
    shown.exact = !section.unknown && !digits && !general && dateOf(value, date1904, !days, &at);
    shown.text = shown.exact ? dateText(section, at) : plainDate(value, date1904);
    return shown;
  }
  if (general || text || (!digits && section.tokens.empty())) {
    shown.kind = XAL_SHOWN_GENERAL;
    std::string number;
    shown.exact = !section.unknown && !digits && generalText(minus ? -value : value, &number);
    if (!shown.exact) return shown;
    // The sign is taken off the number and put ahead of the literals instead, so that it leads the
    // whole text.
    if (minus) number.erase(0, 1);
    std::string out = minus ? "-" : "";
    for (const Token& token : section.tokens) {
      if (token.kind == TOKEN_LITERAL) out += token.text;
      if (token.kind == TOKEN_GENERAL || token.kind == TOKEN_TEXT) out += number;
    }
    shown.text = section.tokens.empty() ? number : out;
    return shown;
  }
  shown.kind = XAL_SHOWN_NUMBER;
  if (!digits) {  // literals alone: the text stands for every value
    shown.exact = !section.unknown;
    for (const Token& token : section.tokens) shown.text += token.text;
    return shown;
  }
  // Among digits a slash is a fraction's bar, which numberText does not render.
  shown.exact = !section.unknown && !section.slash && numberText(section, value, minus, &shown.text);
  return shown;
}

}  // namespace

std::string_view builtinCode(uint32_t id) {
  switch (id) {
    case 0:
      return "General";
    case 1:
      return "0";
    case 2:
      return "0.00";
    case 3:
      return "#,##0";
    case 4:
      return "#,##0.00";
    case 9:
      return "0%";
    case 10:
      return "0.00%";
    case 11:
      return "0.00E+00";
    case 12:
      return "# ?/?";
    case 13:
      return "# ?\?/?\?";
    case 15:
      return "d-mmm-yy";
    case 16:
      return "d-mmm";
    case 17:
      return "mmm-yy";
    case 18:
      return "h:mm AM/PM";
    case 19:
      return "h:mm:ss AM/PM";
    case 20:
      return "h:mm";
    case 21:
      return "h:mm:ss";
    case 37:
      return "#,##0 ;(#,##0)";
    case 38:
      return "#,##0 ;[Red](#,##0)";
    case 39:
      return "#,##0.00;(#,##0.00)";
    case 40:
      return "#,##0.00;[Red](#,##0.00)";
    case 45:
      return "mm:ss";
    case 46:
      return "[h]:mm:ss";
    case 47:
      // Mixes date tokens with a digit, so showSection reports it as inexact and falls back to the
      // plain date.
      return "mmss.0";
    case 48:
      return "##0.0E+0";
    case 49:
      return "@";
    default:
      return {};
  }
}

// None of these ids has a code in builtinCode, so showById has to test them before it falls back
// to General.
bool isMachineDateForm(uint32_t id) { return id == 14 || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 81); }

XalShownNumber show(std::string_view code, double value, bool date1904) {
  const std::vector<std::string_view> sections = sectionsOf(code);
  size_t chosen = 0;
  bool minus = value < 0;
  // With one section, negatives use it and get a minus sign; with two or more, the second supplies
  // its own marks, so -1234 under #,##0 ;(#,##0) shows (1,234). Zero has a section of its own only
  // from three up.
  if (value < 0 && sections.size() >= 2) {
    chosen = 1;  // the negative section shows the value without its sign
    minus = false;
  } else if (value == 0 && sections.size() >= 3) {
    chosen = 2;
  }
  Section section = tokensOf(sections[chosen]);
  settleMinutes(&section);
  const double shownValue = chosen == 1 ? -value : value;
  // A lone General needs no sign handling, because generalText writes the minus itself: -42 shows
  // -42.
  if (minus && section.tokens.size() == 1 && section.tokens.front().kind == TOKEN_GENERAL) {
    XalShownNumber shown;
    shown.exact = generalText(value, &shown.text);
    return shown;
  }
  return showSection(section, minus ? -shownValue : shownValue, minus, date1904);
}

XalShownNumber showById(uint32_t id, std::string_view code, double value, bool date1904) {
  // A code from the workbook takes precedence over the built-in meaning of its id.
  if (!code.empty()) return show(code, value, date1904);
  if (isMachineDateForm(id)) {
    XalShownNumber shown;
    shown.kind = XAL_SHOWN_DATE;
    shown.text = plainDate(value, date1904);
    return shown;
  }
  const std::string_view builtin = builtinCode(id);
  return show(builtin.empty() ? "General" : builtin, value, date1904);
}

}  // namespace xal::number_format
