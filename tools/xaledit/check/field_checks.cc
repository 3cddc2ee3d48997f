// The checks of single fields: what an identifier, a number, a sequence
// number or a text becomes, and whether that is what its author meant.
#include "tools/xaledit/check/field_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/identifier.h"
#include "core/keyword_table.h"
#include "tools/xaledit/check/class_traps.h"
#include "tools/xaledit/check/number_traps.h"
#include "tools/xaledit/check/quote_traps.h"
#include "tools/xaledit/check/stop_cause.h"
#include "tools/xaledit/check/tab_traps.h"
#include "tools/xaledit/common/identifier_name.h"
#include "tools/xaledit/common/shown_text.h"
#include "tools/xaledit/common/text_shape.h"
#include "tools/xaledit/common/utf8.h"

namespace xal::check {

namespace {

// Judges table fields one at a time and reports where the value read is unlikely to be what the
// author meant. The check functions for identifiers, sequence numbers, class numbers, texts and
// list items look at the raw field, and checkIdentifier also returns the value the field becomes.
// Findings go through report, which asks wants about filters and the limit, or through
// reportShift, which also sets walk->shifted and so silences later warnings about a line already
// out of step. Quoted texts are collected on the walk while fields are checked, so
// reportQuotedColumns has to run after them.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A field's text as a designer can read it in a message: 'ALAQUA ', 'a\tb'.
std::string shown(std::string_view text) { return xal::shown_text::quoted(text); }

using xal::identifier_name::hex8;

// The digits of a number field as atoi reads them, and what stands after.
struct NumberShape {
  bool hasDigits = false;
  bool negative = false;
  bool wraps = false;  // more than 32 bits
  // Also true when there are no digits. It keeps "-0" from being reported as a negative number,
  // since its value is 0 either way.
  bool allZero = true;
  // The digits are the half-open range from digitsStart to digitsEnd. For two blanks and then
  // "-12x" these are 3 and 5, and without digits they are equal.
  size_t digitsStart = 0;
  size_t digitsEnd = 0;
};

// Scans once from the left: white space, at most one sign, then digits up to the first other byte.
// What follows the digits is left to the callers, which find it through digitsEnd.
NumberShape numberShape(std::string_view text) {
  NumberShape shape;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= 0x09 && text[i] <= 0x0D))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) shape.negative = text[i++] == '-';
  shape.digitsStart = i;
  uint64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    shape.hasDigits = true;
    if (text[i] != '0') shape.allZero = false;
    // Adding stops once the value has passed 32 bits, so a very long row of digits cannot overflow
    // the 64-bit sum and look small again. 4294967295 does not set wraps, 4294967296 does.
    if (!shape.wraps) value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > 0xFFFFFFFFu) shape.wraps = true;
  }
  shape.digitsEnd = i;
  return shape;
}

// Digits and nothing else, within 32 bits: a number that needs no second look.
bool isPlainNumber(const XalFieldAt& field) {
  constexpr std::string_view kLargest = "4294967295";
  // Eleven digits or more are not plain even when leading zeros keep the value small. Such a field
  // just takes the slower path through numberShape.
  if (field.length == 0 || field.length > kLargest.size()) return false;
  for (size_t i = 0; i < field.length; ++i) {
    // The cast makes one comparison do for both bounds: a byte below '0' gives a negative
    // difference, which turns into a huge unsigned number.
    if (static_cast<unsigned>(field.text[i] - '0') > 9) return false;
  }
  // Ten digits, as many as the largest, compare as text.
  return field.length < kLargest.size() || std::string_view(field.text, field.length) <= kLargest;
}

// Text after a number, which its value leaves out: another separator, or letters.
void reportLostText(XalWalk* walk, const XalFieldAt& field, const char* what, uint32_t value, std::string_view lost) {
  // lost has to be a view into the field's own text and must not be empty: its distance from the
  // field's start is where the report points, and its first byte picks the hint.
  const auto at = static_cast<uint64_t>(lost.data() - field.text);
  const auto first = static_cast<unsigned char>(lost.front());
  // Setting bit 0x20 folds capitals onto small letters. Bytes past ASCII stay above 'z' and so get
  // the hint about separators, as does the semicolon in "12;13".
  const bool letters = (first | 0x20) >= 'a' && (first | 0x20) <= 'z';
  report(walk, XAL_W_TEXT_AFTER_NUMBER, field.offset,
         "the " + std::string(what) + " " + shown(std::string_view(field.text, field.length)) + " is read as " +
             std::to_string(value) + ": " + shown(lost) + " after the number is lost",
         letters ? "write the number alone" : "only a comma ends a list item and only a tab ends a field", at);
}

bool isBareNumber(const XalFieldAt& field) {
  return xal::number_traps::isBareNumber(std::string_view(field.text, field.length));
}

// `listItem`: blanks and more after the number are list-item-words' to tell.
void checkNumberText(XalWalk* walk, const XalFieldAt& field, const char* what, uint32_t value, bool listItem = false) {
  // The value comes from the caller; the text is examined just to explain it. The two chains below
  // are independent, so one field can get a report about its size or sign and another about what
  // follows its digits.
  if (isPlainNumber(field)) return;
  const std::string_view text(field.text, field.length);
  const NumberShape shape = numberShape(text);
  if (!shape.hasDigits) return;
  const std::string number(text.substr(shape.digitsStart, shape.digitsEnd - shape.digitsStart));
  // Wrapping is tested before the sign, so a negative number beyond 32 bits gets one report of the
  // two, the one about its size.
  if (shape.wraps) {
    report(walk, XAL_W_NUMBER_WRAPS, field.offset,
           "the " + std::string(what) + " " + shown(text) + " is beyond 32 bits: it wraps to " + std::to_string(value),
           "numbers hold at most 4294967295");
  } else if (shape.negative && !shape.allZero) {
    report(walk, XAL_W_NEGATIVE_NUMBER, field.offset,
           "the " + std::string(what) + " -" + number + " is negative: it becomes " + std::to_string(value) + " (" +
               hex8(value) + ")",
           "identifiers are never negative");
  }
  // An exponent and a thousands separator also leave text behind the number. They are tested
  // before the general case because their hints name the likely cause.
  if (xal::number_traps::isExponentForm(text)) {
    report(walk, XAL_W_EXPONENT, field.offset,
           "the " + std::string(what) + " " + shown(text) + " is read as " + std::to_string(value) +
               ": an exponent is not read",
           "write the number in full (a spreadsheet shows large numbers this way: format the column as text)");
  } else if (xal::number_traps::isThousandsForm(text)) {
    report(walk, XAL_W_THOUSANDS_SEPARATOR, field.offset,
           "the " + std::string(what) + " " + shown(text) + " is read as " + std::to_string(value) +
               ": the separator ends the number",
           "write the number without separators");
  } else if (const std::string_view lost = xal::number_traps::lostAfterNumber(text);
             !lost.empty() && !(listItem && xal::text_shape::blankAt(lost, 0) != 0)) {
    reportLostText(walk, field, what, value, lost);
  }
}

// "0x0800000A": decimal only, so it is read as 0.
bool checkHexNumber(XalWalk* walk, const XalFieldAt& field, const char* what) {
  // White space is trimmed first so that a hexadecimal number with a blank beside it is still
  // recognised. For 0x0800000A the hint offers 134217738.
  const std::string_view text = xal::text_shape::trimWhiteSpace(std::string_view(field.text, field.length));
  uint32_t value = 0;
  if (!xal::text_shape::hexNumber(text, &value)) return false;
  report(walk, XAL_W_HEX_NUMBER, field.offset,
         "the " + std::string(what) + " " + shown(text) + " is read as 0: numbers are decimal only",
         "write it in decimal: " + std::to_string(value));
  // True tells the caller that the field is explained, so no further check of it should run.
  return true;
}

}  // namespace

std::string kindWord(const XalWalk* walk) { return std::string(xal::table_kind::word(walk->setup->kind)); }

// Expects a line feed in the field. Its position is the fallback place to point at, and the
// related note is placed on the byte after it.
void reportAcrossLines(XalWalk* walk, const XalFieldAt& field, const char* what) {
  const std::string_view text(field.text, field.length);
  const size_t lineFeed = text.find('\n');
  const std::string_view before = text.substr(0, lineFeed);
  // A space before the line end suggests that a tab was mistyped, so the warning and its hint
  // differ from those for a field that is missing altogether.
  const bool spaced = before.find(' ') != std::string_view::npos;
  const std::string message = "the " + std::string(what) +
                              " runs on past the end of its line into the next: this line has fewer tabs than a " +
                              kindWord(walk) + " line needs";
  // Taken before reporting, because the filters or the limit may drop the report; noteRunInto
  // compares against it to see whether one was added.
  const size_t reported = walk->result->diagnostics.size();
  if (spaced) {
    const size_t space = xal::tab_traps::spaceTypedForTab(before);
    reportShift(walk, XAL_W_FIELD_ACROSS_LINES, field.offset, message, "a space typed instead of a tab?",
                space != std::string_view::npos ? space : lineFeed);
  } else {
    reportShift(walk, XAL_W_MISSING_FIELDS, field.offset, message, "a field or its tab is missing on this line",
                lineFeed);
  }
  noteRunInto(walk, reported, field, lineFeed);
}

// Completes the diagnostic that was just added. If none was added since `before` was taken, back()
// would belong to another finding, or the vector would be empty. The related place set here
// replaces the entry start that report may have put there.
void noteRunInto(XalWalk* walk, size_t before, const XalFieldAt& field, size_t lastLineFeed) {
  if (walk->result->diagnostics.size() <= before) return;
  XalDiagnostic& d = walk->result->diagnostics.back();
  d.relatedOffset = field.offset;
  d.relatedAdvance = lastLineFeed + 1;
  d.relatedMessage = "it runs on into this line";
}

// Returns the position of the last line feed when the text after it looks like the start of
// another entry, and npos otherwise. "Hello\n123" gives 5, while a text that merely ends in a line
// feed gives npos.
size_t runOnLineFeed(const XalFieldAt& field) {
  const std::string_view text(field.text, field.length);
  const size_t lastLineFeed = text.rfind('\n');
  if (lastLineFeed == std::string_view::npos) return std::string_view::npos;
  const std::string_view tail = xal::text_shape::trimWhiteSpace(text.substr(lastLineFeed + 1));
  // The test for an empty tail is needed: find_first_not_of returns npos for an empty text, which
  // would pass as all digits.
  const bool identifierLike = !tail.empty() && (xal::text_shape::keywordValue(tail) != 0 ||
                                                tail.find_first_not_of("0123456789") == std::string_view::npos ||
                                                xal::text_shape::looksLikeSentinel(tail));
  return identifierLike ? lastLineFeed : std::string_view::npos;
}

// lastLineFeed has to be a real position, such as runOnLineFeed found, and not npos: noteRunInto
// adds 1 to it, which would wrap to 0 and mark the field's own start as the next line.
void reportRunOn(XalWalk* walk, const XalFieldAt& field, size_t lastLineFeed, const char* what, const char* next) {
  const size_t before = walk->result->diagnostics.size();
  reportShift(walk, XAL_W_MISSING_FIELDS, field.offset,
              "the " + std::string(what) + " runs on past the end of its entry into the next one: the tab before the " +
                  next + " is missing on this line",
              "a space typed instead of a tab?", lastLineFeed);
  noteRunInto(walk, before, field, lastLineFeed);
}

namespace {

// A first field that starts with line feeds: a blank line before the entry.
// It is reported at the blank line, where the field starts.
void reportBlankLine(XalWalk* walk, const XalFieldAt& field, std::string_view rest, const char* what) {
  // rest is the field without the white space around it. The closing line is tested first, since
  // hiding it matters more than a spoilt identifier; then a keyword, which the line feed turns
  // into 0; other text gets a message that makes no claim about its value.
  if (xal::text_shape::looksLikeSentinel(rest)) {
    reportShift(walk, XAL_W_SENTINEL_SPELLING, field.offset,
                "a blank line before END OF FILE hides it: the closing line is read as one more entry",
                "delete the blank line");
  } else if (const uint32_t value = xal::text_shape::keywordValue(rest); value != 0) {
    reportShift(walk, XAL_W_BLANK_LINE, field.offset,
                "a blank line before this line: its " + std::string(what) + " is read as a line feed and " +
                    shown(rest) + ", which is no keyword, so it becomes 0",
                "delete the blank line");
  } else {
    reportShift(walk, XAL_W_BLANK_LINE, field.offset,
                "a blank line before this line: its " + std::string(what) + " is read with the line feed before it",
                "delete the blank line");
  }
}

void reportUnknownWord(XalWalk* walk, const XalFieldAt& field, XalIdentifierRole role, const char* what) {
  const std::string_view text(field.text, field.length);
  std::string message = shown(text) + " in the " + std::string(what) + " is no keyword: it becomes 0";
  if (role == XAL_READ_AS_NUMBERED) message += ", so the identifier is the bare sequence number that follows";
  const std::vector<std::string_view> nearest = xal::text_shape::nearestKeywords(text);
  std::string hint = nearest.empty() ? "write a keyword or a decimal number" : "did you mean ";
  for (size_t i = 0; i < nearest.size(); ++i) {
    // The last suggestion is joined with "or", those before it with commas: three of them read
    // 'A', 'B' or 'C'.
    if (i > 0) hint += i + 1 == nearest.size() ? " or " : ", ";
    hint += "'" + std::string(nearest[i]) + "'";
  }
  report(walk, XAL_W_UNKNOWN_KEYWORD, field.offset, message, nearest.empty() ? hint : hint + "?");
}

// The traps of an identifier field whose number value is 0 and that is no keyword.
void checkZeroIdentifier(XalWalk* walk, const XalFieldAt& field, XalIdentifierRole role, const char* what) {
  // Cases are tried from the most telling to the least, and the first that fits ends the check, so
  // one mistake does not bring several reports. The plain unknown word comes last, when nothing
  // better explains the zero.
  const std::string_view text(field.text, field.length);
  const bool first = role == XAL_READ_AS_FIRST || role == XAL_READ_AS_NUMBERED;
  if (text.empty()) {
    if (role == XAL_READ_AS_LIST_ITEM) return;  // a lone comma: an empty list
    std::string message = "the " + std::string(what) + " is empty: it becomes 0";
    if (role == XAL_READ_AS_NUMBERED) message += ", and the next field is read as the sequence number";
    report(walk, XAL_W_LEADING_TAB, field.offset, message, "a tab typed twice?");
    return;
  }
  // A line end inside comes first: whatever else the field holds, its line lacks a tab.
  const size_t lineFeed = text.find('\n');
  if (lineFeed != std::string_view::npos) {
    const std::string_view rest = xal::text_shape::trimWhiteSpace(text);
    // This is a blank line if the field opens its entry, nothing but white space precedes the
    // first line feed, and a single line of text remains. "\nHELLO" qualifies; with text before
    // the line feed, the field has run on from its own line instead.
    const bool blankBefore = first && xal::text_shape::trimWhiteSpace(text.substr(0, lineFeed)).empty() &&
                             rest.find('\n') == std::string_view::npos;
    if (blankBefore) {
      reportBlankLine(walk, field, rest, what);
    } else {
      reportAcrossLines(walk, field, what);
    }
    return;
  }
  // Has to come before the digits are examined: "0x0A" begins with the digit 0 and would otherwise
  // be reported as a 0 with text lost after it.
  if (checkHexNumber(walk, field, what)) return;
  const NumberShape shape = numberShape(text);
  if (shape.hasDigits) {
    checkNumberText(walk, field, what, 0);  // "0", "000", or a number that wraps to 0
    return;
  }
  if (first && xal::text_shape::looksLikeSentinel(text)) {
    reportShift(walk, XAL_W_SENTINEL_SPELLING, field.offset,
                shown(text) + " is not read as the closing line: it is one more entry",
                "the closing line reads END OF FILE in capitals, at the start of a line, followed by a tab");
    return;
  }
  std::string inner;
  // An opening quote counts even when the closing one is absent. Reading front() is possible here
  // because an empty text has returned above.
  if (xal::text_shape::unquote(text, &inner) || text.front() == '"') {
    // The column is marked although the field is reported at once, so that quoted texts in another
    // column can be recognised as part of the same export.
    markQuotedColumn(walk, what);
    const uint32_t unquoted = xal::text_shape::keywordValue(inner);
    report(walk, XAL_W_QUOTED_FIELD, field.offset,
           "the " + std::string(what) + " " + shown(text) +
               " is wrapped in double quotes, which are kept: it becomes 0" +
               (unquoted != 0 ? " instead of " + xal::identifier_name::describe(unquoted) : std::string()),
           "save the table without quotes (text qualifier: none)");
    return;
  }
  if (const uint32_t unquoted = xal::quote_traps::typographicallyQuoted(text); unquoted != 0) {
    report(walk, XAL_W_QUOTED_FIELD, field.offset,
           "the " + std::string(what) + " " + shown(text) +
               " is wrapped in typographic quotes, which are kept: it becomes 0 instead of " +
               xal::identifier_name::describe(unquoted),
           "remove the quotes (a word processor's smart quotes?)");
    return;
  }
  const std::string_view trimmed = xal::text_shape::trimBlanks(text);
  // Both conditions matter: the blanks must be there, and removing them must yield a keyword.
  // Other text with blanks around it goes on to the later cases.
  if (trimmed.size() != text.size() && xal::text_shape::keywordValue(trimmed) != 0) {
    report(walk, XAL_W_KEYWORD_SPACE, field.offset,
           "the " + std::string(what) + " " + shown(text) + " has a space around it: it becomes 0 instead of " +
               xal::identifier_name::describe(xal::text_shape::keywordValue(trimmed)),
           "remove the space (or no-break space)");
    return;
  }
  const size_t space = text.find(' ');
  // In "HELLO 1" the part before the space is a keyword, so two fields have probably been joined
  // and the rest of the line is off by one. Text with blanks around it is excluded, since there
  // the first space need not stand between two fields.
  if (space != std::string_view::npos && space > 0 && trimmed.size() == text.size() &&
      (xal::text_shape::keywordValue(text.substr(0, space)) != 0 || xal::identifier::numberValue(field.text) != 0)) {
    reportShift(walk, XAL_W_KEYWORD_SPACE, field.offset,
                "the " + std::string(what) + " " + shown(text) + " is no keyword: it becomes 0",
                "a space typed instead of a tab?", space);
    return;
  }
  // Column names are looked for in the first entry alone; further down, the same word is treated
  // as an unknown keyword.
  if (first && walk->entries == 1 && xal::text_shape::isColumnName(text)) {
    reportShift(walk, XAL_W_HEADER_ROW, field.offset,
                "the first line looks like a header row of column names: it is read as an entry whose identifier is 0",
                "delete the header row");
    return;
  }
  reportUnknownWord(walk, field, role, what);
}

}  // namespace

void markQuotedColumn(XalWalk* walk, const char* what) {
  // A column goes into the list once, so the list's size is the number of distinct quoted columns,
  // which reportQuotedColumns relies on.
  if (std::find(walk->quotedColumns.begin(), walk->quotedColumns.end(), what) != walk->quotedColumns.end()) return;
  walk->quotedColumns.emplace_back(what);
}

void noteQuotedText(XalWalk* walk, const XalFieldAt& field, const char* what) {
  // Marked before any filter is asked, so the column counts even if no report about this field
  // comes of it.
  markQuotedColumn(walk, what);
  // Doubled inner quotes are evidence enough of an export, so this case is reported at once and
  // does not wait for a second quoted column.
  if (xal::quote_traps::hasDoubledInnerQuotes(std::string_view(field.text, field.length))) {
    report(walk, XAL_W_QUOTED_FIELD, field.offset,
           "the " + std::string(what) +
               " is wrapped in double quotes and its inner quotes are doubled, as a spreadsheet exports a cell: "
               "the quotes are kept in the record, doubled",
           "save the table without quotes (text qualifier: none)");
  } else if (passes(walk, XAL_W_QUOTED_FIELD)) {
    // Quoted dialogue is as its author wrote it; only quotes in several columns tell of an export.
    if (walk->quotedTexts.size() < kMostDiagnostics) {
      // The list is held to the same limit as the diagnostics, so a large table with quotes on
      // every line does not fill memory. Texts beyond the limit are merely counted.
      walk->quotedTexts.push_back(XalQuotedText{field.offset, what});
    } else {
      ++walk->quotedTextsUnkept;
    }
  }
}

// To be called once, after the fields have been checked: nothing is cleared here, so a second call
// would report the same texts and add the same count again.
void reportQuotedColumns(XalWalk* walk) {
  // With one quoted column the quotes may well be the author's, so neither the kept texts nor the
  // count of the others is reported.
  if (walk->quotedColumns.size() < 2) return;
  for (const XalQuotedText& quoted : walk->quotedTexts) {
    report(walk, XAL_W_QUOTED_FIELD, quoted.offset,
           "the " + quoted.what +
               " is wrapped in double quotes, like fields of other columns of this table: a spreadsheet's export, "
               "whose quotes are kept in the record",
           "save the table without quotes (text qualifier: none)");
  }
  walk->result->unshownWarnings += walk->quotedTextsUnkept;
}

// Asks whether a finding may be reported at all, without counting anything. While the line is
// shifted, findings of warning level are held back, as they would mostly describe the shift again;
// other levels still pass.
bool passes(const XalWalk* walk, XalWarning name) {
  // While setup->duplicates is set, findings other than duplicate identifiers are silent.
  if (walk->setup->duplicates != nullptr && name != XAL_W_DUPLICATE_IDENTIFIER) return false;
  // A duplicate is of the whole entry, which stands however its fields were read.
  if (walk->shifted && xal::diagnostic::info(name).level == XAL_LEVEL_WARNING && name != XAL_W_DUPLICATE_IDENTIFIER)
    return false;
  // Without an enabled array everything passes. Names from XAL_W_COUNT on have no place in that
  // array, so the comparison has to stand before the index.
  return walk->setup->enabled == nullptr || name >= XAL_W_COUNT || walk->setup->enabled[name];
}

// Unlike passes, this counts, so ask it when there is a finding to report and not to look ahead. A
// caller may ask first to save building a message; report then asks again. A refusal at the first
// question ends the matter, so an unshown finding is counted once.
bool wants(XalWalk* walk, XalWarning name) {
  if (!passes(walk, name)) return false;
  const size_t kept = walk->result->diagnostics.size();
  ++walk->weighed;
  if (kept > walk->mostKept) walk->mostKept = kept;
  // keptBefore is added so that diagnostics kept ahead of this walk use up the same limit.
  if (kept + walk->keptBefore < kMostDiagnostics) return true;
  // Past the limit a finding still shows up in a count: notes in their own, other levels among the
  // warnings.
  ++(xal::diagnostic::info(name).level == XAL_LEVEL_NOTE ? walk->result->unshownNotes : walk->result->unshownWarnings);
  return false;
}

void report(XalWalk* walk, XalWarning name, uint64_t offset, std::string message, std::string hint, uint64_t advance) {
  if (!wants(walk, name)) return;
  XalDiagnostic diagnostic;
  diagnostic.level = xal::diagnostic::info(name).level;
  diagnostic.name = name;
  diagnostic.offset = offset;
  diagnostic.advance = advance;
  diagnostic.message = std::move(message);
  diagnostic.hint = std::move(hint);
  // About an entry whose first line is another: that line is named too.
  const uint64_t start = walk->entryOffset;
  // The related place is added when a line feed lies between the entry's start and the finding; on
  // one line it would say nothing new. The comparison with bytes.size() keeps memchr within the
  // table.
  if (start < offset && offset <= walk->bytes.size() &&
      std::memchr(walk->bytes.data() + start, '\n', static_cast<size_t>(offset - start)) != nullptr) {
    diagnostic.relatedOffset = start;
    diagnostic.relatedMessage = "the entry starts here";
  }
  walk->result->diagnostics.push_back(std::move(diagnostic));
}

void reportShift(XalWalk* walk, XalWarning name, uint64_t offset, std::string message, std::string hint,
                 uint64_t advance) {
  report(walk, name, offset, std::move(message), std::move(hint), advance);
  // Set after reporting, because passes would otherwise hold back this very finding. It is set
  // even if the report was filtered out or over the limit, as the line is out of step all the
  // same.
  walk->shifted = true;
}

namespace {

// The class a column holds: an entry's identifier its table's, a character's locations rooms; 0 for any.
uint32_t columnClass(const XalWalk* walk, XalIdentifierRole role) {
  if (role == XAL_READ_AS_FIRST || role == XAL_READ_AS_NUMBERED)
    return xal::class_traps::identifierClass(walk->setup->kind);
  if (role == XAL_READ_AS_LIST_ITEM) return xal::class_traps::itemClass(walk->setup->kind);
  return 0;
}

void checkKeywordClass(XalWalk* walk, const XalFieldAt& field, uint32_t keyword, XalIdentifierRole role,
                       const char* what) {
  const uint32_t holds = columnClass(walk, role);
  // wants stands last because it counts: it must not be asked about a keyword that belongs in its
  // column.
  if (!xal::class_traps::outsideColumn(keyword, holds) || !wants(walk, XAL_W_WRONG_CLASS)) return;
  const std::string_view text(field.text, field.length);
  const std::string kind(xal::class_traps::className(keyword));
  const std::string column(xal::class_traps::className(holds));
  const std::string noun(xal::class_traps::classNoun(holds));
  // For a room the hint gives the sum to do instead of suggesting another word: room 5 is written
  // 67108869.
  const bool room = holds == KIND_ROOM;
  report(walk, XAL_W_WRONG_CLASS, field.offset,
         shown(text) + " is a " + std::string(xal::class_traps::classNoun(keyword)) + " (" + hex8(keyword) +
             "), but a " + kindWord(walk) + " line's " + std::string(what) + " is a " + noun + ": the game finds no " +
             column + (holds == KIND_TALK ? " line" : "") + " under it",
         room ? "a " + std::string(what) + " is a room number: 67108864 plus the room's number"
              : "write a " + noun + ", or move the line to the " + kind + " table");
}

}  // namespace

// bareNumber says that the field held a number and nothing that spoils it. The number is taken as
// a room's in the hint, so 12 is answered with 67108876.
void checkClassBits(XalWalk* walk, uint64_t offset, uint32_t identifier, const char* what, bool bareNumber) {
  // A number spoilt otherwise has a warning of its own, which explains its value.
  if (!bareNumber || !xal::class_traps::lacksClass(identifier) || !wants(walk, XAL_W_MISSING_CLASS)) return;
  const std::string room = std::to_string(KIND_ROOM + identifier);
  report(walk, XAL_W_MISSING_CLASS, offset,
         "the " + std::string(what) + " " + std::to_string(identifier) +
             " has no class bits, so it names no room, character or clue",
         "add the class to the number: room " + std::to_string(identifier) + " is " + room);
}

// For callers that have not read the field's number yet; those that have can pass it to the other
// overload and save a second reading.
uint32_t checkIdentifier(XalWalk* walk, const XalFieldAt& field, XalIdentifierRole role, const char* what) {
  return checkIdentifier(walk, field, xal::identifier::numberValue(field.text), role, what);
}

// Returns what the field becomes: its number if that is not 0, else its keyword's value, else 0.
// The checks explain the value and never change it.
uint32_t checkIdentifier(XalWalk* walk, const XalFieldAt& field, uint32_t number, XalIdentifierRole role,
                         const char* what) {
  const std::string_view text(field.text, field.length);
  if (number != 0) {
    checkNumberText(walk, field, what, number, role == XAL_READ_AS_LIST_ITEM);
    // Class bits are asked of list items, not of the other roles. A number with something behind
    // it is not bare and is left to the report made above.
    if (role == XAL_READ_AS_LIST_ITEM) checkClassBits(walk, field.offset, number, what, isBareNumber(field));
    return number;
  }
  const uint32_t keyword = xal::text_shape::keywordValue(text);
  if (keyword != 0) {
    checkKeywordClass(walk, field, keyword, role, what);
    return keyword;
  }
  const bool first = role == XAL_READ_AS_FIRST || role == XAL_READ_AS_NUMBERED;
  // A mark can stand at the very start of the file alone. It is looked for before the other zero
  // cases, which would call the first identifier an unknown word, as the mark's bytes are
  // invisible in most editors.
  if (first && field.offset == 0 && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    report(walk, XAL_W_BYTE_ORDER_MARK, 0,
           "the file starts with a UTF-8 byte order mark: the first identifier " + shown(text) +
               " is read with it and becomes 0",
           "save the file as UTF-8 without a byte order mark (\"UTF-8\", not \"UTF-8 with BOM\")");
    return 0;
  }
  checkZeroIdentifier(walk, field, role, what);
  return 0;
}

void checkSequenceNumber(XalWalk* walk, const XalFieldAt& field, bool isSentinel) {
  const std::string_view text(field.text, field.length);
  if (isSentinel) {
    report(walk, XAL_W_SENTINEL_IN_FIELD, field.offset,
           "END OF FILE as a sequence number does not end the table: it counts as 0");
    return;
  }
  const uint32_t value = xal::identifier::numberValue(field.text);
  // Plain numbers from 1 to 65535 end here. A plain 0 takes the longer way and is not reported
  // either, since checkNumberText finds nothing wrong with it.
  if (value != 0 && value < 0x10000u && isPlainNumber(field)) return;  // the usual case: nothing to say
  const NumberShape shape = numberShape(text);
  if (value == 0 && text.empty()) {
    reportShift(walk, XAL_W_LEADING_TAB, field.offset,
                "the sequence number is empty: it counts as 0, and the field after it takes the sequence number",
                "a tab typed twice?");
    return;
  }
  std::string inner;
  // Empty quotes hold no number, and they need a test of their own because find_first_not_of gives
  // npos for an empty text too. They are then treated like any other text without digits.
  const bool quoted = (xal::text_shape::unquote(text, &inner) && !inner.empty() &&
                       inner.find_first_not_of("0123456789") == std::string::npos) ||
                      xal::quote_traps::typographicallyQuoted(text) != 0;
  if (value == 0 && quoted) {
    // A number in quotes is there, in its place: only its value is lost, and the line stays in step.
    report(walk, XAL_W_TALK_SEQUENCE_NUMBER, field.offset,
           "the sequence number " + shown(text) + " is wrapped in quotes, which are kept: it counts as 0",
           "remove the quotes");
    return;
  }
  // Text without digits is probably the next field moved up, so this is reported as a shift, which
  // silences warnings about the rest of the line.
  if (value == 0 && !shape.hasDigits) {
    reportShift(walk, XAL_W_TALK_SEQUENCE_NUMBER, field.offset,
                "the sequence number is missing: " + shown(text) +
                    " stands in its place and counts as 0, and the rest of the line shifts by one field",
                "a keyword identifier is followed by a tab and its sequence number, as in HELLO, tab, 1");
    return;
  }
  checkNumberText(walk, field, "sequence number", value);
  // A negative number has had its report above. Its wrapped value is huge and would bring this
  // second, misleading one.
  if (!shape.negative && value >= 0x10000u) {
    report(walk, XAL_W_TALK_SEQUENCE_NUMBER, field.offset,
           "the sequence number " + std::to_string(value) + " carries into the next keyword's identifiers",
           "sequence numbers stay below 65536");
  }
}

void checkClassNumber(XalWalk* walk, const XalFieldAt& field, uint32_t value, const char* what) {
  checkNumberText(walk, field, what, value);
  // Number 0 yields the class bits alone, against which the sum is compared.
  const uint32_t classBits = xal::class_traps::numberedIdentifier(walk->setup->kind, 0);
  const uint32_t identifier = classBits + value;
  // The value is added, not masked, so a large one reaches the class bits. 67108863 leaves them as
  // they were, while 67108864 changes them and the identifier would belong to another kind.
  if ((identifier & KIND_MASK) != classBits && wants(walk, XAL_W_DEATH_KIND_OVERFLOW)) {
    report(walk, XAL_W_DEATH_KIND_OVERFLOW, field.offset,
           "the " + std::string(what) + " " + std::to_string(value) + " gives the identifier " + hex8(identifier) +
               ", which is no " + kindWord(walk),
           std::string(what) + "s stay below " + std::to_string(KIND_ROOM));  // the lowest class bit
  }
}

namespace {

// Where a text's first tab and first byte past ASCII stand (npos: none), in one pass.
struct TextMarks {
  size_t tab = std::string_view::npos;
  size_t nonAscii = std::string_view::npos;
};

// Steps from one tab or non-ASCII byte to the next and stops at the first byte past ASCII,
// remembering the first tab on the way.
TextMarks marksOf(std::string_view text) {
  TextMarks marks;
  size_t from = 0;
  while (marks.nonAscii == std::string_view::npos) {
    const size_t found = xal::text_shape::firstTabOrNonAscii(text.substr(from));
    if (found == std::string_view::npos) break;
    const size_t at = from + found;
    if (text[at] != '\t') {
      marks.nonAscii = at;
    } else if (marks.tab == std::string_view::npos) {
      marks.tab = at;
    }
    from = at + 1;
  }
  // If the byte past ASCII came before any tab, the loop ended without seeing one, so the rest is
  // searched. In "a\tbé" the loop finds both marks; in "é\tb" the tab is found here.
  if (marks.tab == std::string_view::npos && marks.nonAscii != std::string_view::npos) {
    marks.tab = text.find('\t', marks.nonAscii);
  }
  return marks;
}

// The first byte that is not UTF-8; all before the first byte past ASCII is.
size_t invalidUtf8At(std::string_view text, size_t nonAscii) {
  if (nonAscii == std::string_view::npos) return std::string_view::npos;
  // Checking may begin at the first byte past ASCII, because ASCII bytes are never part of a
  // longer UTF-8 sequence. The result counts from there, so the start is added back.
  const size_t bad = xal::utf8::firstInvalid(text.substr(nonAscii));
  return bad == std::string_view::npos ? bad : nonAscii + bad;
}

}  // namespace

// True means that the field holds several lines run together, which makes further checks of its
// text pointless.
bool checkCarriageReturns(XalWalk* walk, const XalFieldAt& field, const char* what) {
  const std::string_view text(field.text, field.length);
  if (!xal::stop_cause::hasCarriageReturnLineEnds(text)) return false;
  reportShift(walk, XAL_W_CR_LINE_ENDS, field.offset,
              "the " + std::string(what) +
                  " holds line ends of a carriage return alone (old Mac line ends): the compiler does not end a "
                  "line there, so the lines after it run together",
              "save the file with LF or CR LF line ends", text.find('\r'));
  return true;
}

void checkText(XalWalk* walk, const XalFieldAt& field, const char* what, bool endsLine) {
  const std::string_view text(field.text, field.length);
  if (text.empty()) return;
  if (checkCarriageReturns(walk, field, what)) return;
  const TextMarks marks = marksOf(text);
  // A tab counts as an extra column in a line's last text alone; for other texts the pointer stays
  // null and no such report follows.
  const char* tab = endsLine && marks.tab != std::string_view::npos ? field.text + marks.tab : nullptr;
  if (text.front() == '\t') {
    // wants is asked before the message is put together. A leading tab is preferred to the report
    // of extra fields, so that one tab does not bring both.
    if (wants(walk, XAL_W_LEADING_TAB))
      report(walk, XAL_W_LEADING_TAB, field.offset, "the " + std::string(what) + " starts with a tab",
             "a tab typed twice?");
  } else if (tab != nullptr && wants(walk, XAL_W_EXTRA_FIELDS)) {
    const auto at = static_cast<size_t>(tab - field.text);
    report(walk, XAL_W_EXTRA_FIELDS, field.offset,
           "this line has more fields than a " + kindWord(walk) + " line: the " + std::string(what) +
               " takes in the tab and " + shown(text.substr(at + 1)),
           "remove the extra column, or the tab if it belongs to the text", at);
  }
  if (text.front() == '"') {
    std::string inner;
    const bool wrapped = xal::text_shape::unquote(text, &inner);
    if (wrapped && inner.find('\n') == std::string::npos) {
      // A text wholly in quotes on one line may be dialogue, so it is noted and judged later by
      // how many columns are quoted.
      noteQuotedText(walk, field, what);
    } else if (wrapped || (endsLine && std::count(text.begin(), text.end(), '"') % 2 == 1)) {
      // An odd count of quotes in a line's last text means that one was left open: "Hello with its
      // opening quote alone has one and is reported, while an opening quote followed by its
      // partner and more words has two and is not.
      report(walk, XAL_W_QUOTED_LINE_BREAK, field.offset,
             "the " + std::string(what) + " opens a quoted line break: the line break ends the entry here",
             "a text holds no line break: remove it in the spreadsheet before saving");
    }
  }
  // The scan is skipped when its warning could not be reported anyway. passes is asked and not
  // wants, because at this point nothing is known to be wrong and a count would be false.
  const size_t invalid =
      passes(walk, XAL_W_INVALID_UTF8) ? invalidUtf8At(text, marks.nonAscii) : std::string_view::npos;
  if (invalid != std::string_view::npos) {
    char byte[8];
    // Without the cast to unsigned char, a byte such as 0xE9 could be a negative char and print as
    // 0xFFFFFFE9.
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[invalid]));
    report(walk, XAL_W_INVALID_UTF8, field.offset,
           "the " + std::string(what) + " is not valid UTF-8 (byte " + byte + "): its bytes are stored as they are",
           "save the file as UTF-8", invalid);
  }
}

void checkItemWords(XalWalk* walk, const XalFieldAt& item, const char* what) {
  if (isPlainNumber(item)) return;  // the usual item: digits alone, nothing after them
  const std::string_view text(item.text, item.length);
  const NumberShape shape = numberShape(text);
  // Items whose value is 0 are left out, as nothing of them is stored that the message could name.
  if (!shape.hasDigits || xal::identifier::numberValue(item.text) == 0) return;
  size_t at = shape.digitsEnd;
  // Steps by the length blankAt returns, because a blank such as a no-break space can take more
  // than one byte.
  for (size_t n; (n = xal::text_shape::blankAt(text, at)) != 0;) at += n;
  if (at == shape.digitsEnd || at >= text.size()) return;  // no blank after the number, or only blanks
  const std::string_view first = text.substr(0, shape.digitsEnd);
  const std::string_view rest = xal::text_shape::trimBlanks(text.substr(at));
  // For "12 13" the digits end at 2 and the rest starts at 3: 12 is stored, 13 is dropped, and the
  // hint reads 12,13, with a comma after each.
  report(walk, XAL_W_LIST_ITEM_WORDS, item.offset,
         "the " + std::string(what) + " " + shown(text) + " holds more than one item: only " +
             std::string(xal::text_shape::trimWhiteSpace(first)) + " is stored, and " + shown(rest) + " is dropped",
         "end each item with a comma: " + std::string(xal::text_shape::trimWhiteSpace(first)) + "," +
             std::string(rest) + ",",
         at);
}

// Reports nothing itself: it returns a likely cause for the caller to use, or an empty string when
// none of the cases fits.
std::string firstFieldHint(const XalFieldAt& field, uint64_t entries) {
  const std::string_view text(field.text, field.length);
  if (field.offset == 0 && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    return "the file starts with a UTF-8 byte order mark: save it as UTF-8 without one";
  }
  if (xal::text_shape::looksLikeSentinel(text)) {
    // A line feed inside the field means that the closing line was pushed down by a blank one;
    // without it, the closing line itself is misspelt or misplaced.
    return text.find('\n') != std::string_view::npos
               ? "a blank line before END OF FILE hides it: delete the blank line"
               : "the closing line reads END OF FILE in capitals, at the start of a line, followed by a tab";
  }
  if (entries == 1 && xal::text_shape::isColumnName(xal::text_shape::trimWhiteSpace(text))) {
    return "the first line looks like a header row of column names: delete it";
  }
  return {};
}

}  // namespace xal::check
