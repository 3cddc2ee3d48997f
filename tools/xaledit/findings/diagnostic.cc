// The catalogue of warnings: names, levels and one-line descriptions.
#include "tools/xaledit/findings/diagnostic.h"

namespace xal::diagnostic {

namespace {

// Maps each XalWarning value to its stable name, level and description, and finds a warning again
// from its name. Both directions share this one table, whose row index is the enumerator's value,
// so info() can index it directly and warningNamed() can turn a row number back into a warning.
// Two compile-time checks hold the table to the enum, so a new warning needs its enumerator and
// its row at the same place in both. The names are matched as text elsewhere: editsFor() in
// mend.cc compares against "list-item-words", so a renamed row can change behaviour without a
// compile error.
constexpr WarningInfo kInfo[] = {
    {XAL_W_BYTE_ORDER_MARK, "byte-order-mark", XAL_LEVEL_WARNING,
     "the file starts with a UTF-8 byte order mark, which spoils the first field"},
    {XAL_W_UNKNOWN_KEYWORD, "unknown-keyword", XAL_LEVEL_WARNING,
     "a word in an identifier field is no keyword: it becomes 0"},
    {XAL_W_KEYWORD_SPACE, "keyword-space", XAL_LEVEL_WARNING,
     "a keyword with a space or a no-break space around it: it becomes 0"},
    {XAL_W_BLANK_LINE, "blank-line", XAL_LEVEL_WARNING, "a blank line before a keyword: the keyword is not recognised"},
    {XAL_W_FIELD_ACROSS_LINES, "field-across-lines", XAL_LEVEL_WARNING,
     "a field runs across a line end: a space typed instead of a tab?"},
    {XAL_W_MISSING_FIELDS, "missing-fields", XAL_LEVEL_WARNING,
     "a line has fewer fields than its table: the next line is read into it"},
    {XAL_W_LEADING_TAB, "leading-tab", XAL_LEVEL_WARNING,
     "an empty field or a text that starts with a tab: a tab typed twice?"},
    {XAL_W_TALK_SEQUENCE_NUMBER, "talk-sequence-number", XAL_LEVEL_WARNING,
     "a sequence number missing after a keyword, standing after a number, or carrying into the next keyword"},
    {XAL_W_EXTRA_FIELDS, "extra-fields", XAL_LEVEL_WARNING,
     "more fields on a line than its table has: the last text takes them in"},
    {XAL_W_LIST_SPACE, "list-space", XAL_LEVEL_WARNING,
     "a space after the last comma of a list: the list runs on into the next line"},
    {XAL_W_LIST_MISSING_COMMA, "list-missing-comma", XAL_LEVEL_WARNING,
     "a list without its final comma: the next entry is swallowed"},
    {XAL_W_NEGATIVE_NUMBER, "negative-number", XAL_LEVEL_WARNING, "a negative number: it wraps to a large identifier"},
    {XAL_W_NUMBER_WRAPS, "number-wraps", XAL_LEVEL_WARNING, "a number beyond 32 bits: it wraps"},
    {XAL_W_THOUSANDS_SEPARATOR, "thousands-separator", XAL_LEVEL_WARNING,
     "a number written with a thousands separator: only the digits before it count"},
    {XAL_W_EXPONENT, "exponent", XAL_LEVEL_WARNING,
     "a number written with an exponent (1E+20): only the digits before it count"},
    {XAL_W_HEX_NUMBER, "hex-number", XAL_LEVEL_WARNING,
     "a hexadecimal number: numbers are decimal only, so it becomes 0"},
    {XAL_W_DEATH_KIND_OVERFLOW, "death-kind-overflow", XAL_LEVEL_WARNING,
     "a death number so large that its identifier leaves the death kind"},
    {XAL_W_QUOTED_FIELD, "quoted-field", XAL_LEVEL_WARNING,
     "a field wrapped in double quotes by a spreadsheet: the quotes are kept"},
    {XAL_W_HEADER_ROW, "header-row", XAL_LEVEL_WARNING, "a header row of column names, read as an entry"},
    {XAL_W_QUOTED_LINE_BREAK, "quoted-line-break", XAL_LEVEL_WARNING,
     "a quoted field holding a line break: it splits the entry"},
    {XAL_W_SENTINEL_IN_FIELD, "sentinel-in-field", XAL_LEVEL_WARNING,
     "a field that is exactly END OF FILE: the table silently ends there"},
    {XAL_W_SENTINEL_SPELLING, "sentinel-spelling", XAL_LEVEL_WARNING,
     "a closing line that is not read as END OF FILE and a tab"},
    {XAL_W_INVALID_UTF8, "invalid-utf8", XAL_LEVEL_NOTE,
     "a text that is not valid UTF-8: its bytes are stored as they are"},
    {XAL_W_DUPLICATE_IDENTIFIER, "duplicate-identifier", XAL_LEVEL_WARNING,
     "two entries of one table with the same identifier"},
    {XAL_W_AFTER_SENTINEL, "after-sentinel", XAL_LEVEL_NOTE, "text after END OF FILE, which is never read"},
    {XAL_W_UNKNOWN_REFERENCE, "unknown-reference", XAL_LEVEL_WARNING,
     "a reference to an entry that the checked table of its kind does not define"},
    {XAL_W_LIST_ITEM_WORDS, "list-item-words", XAL_LEVEL_WARNING,
     "a list item of several numbers or words with spaces between them: only the first is stored"},
    {XAL_W_ENTRY_AFTER_SENTINEL, "entry-after-sentinel", XAL_LEVEL_WARNING,
     "lines after END OF FILE that look like entries: they are never compiled"},
    {XAL_W_TEXT_AFTER_NUMBER, "text-after-number", XAL_LEVEL_WARNING,
     "a number or list item whose text goes on past its number (67108865;67108867, 7th): the rest is lost"},
    {XAL_W_MISSING_CLASS, "missing-class", XAL_LEVEL_WARNING,
     "a location or reference written without its class bits (3 for room 3)"},
    {XAL_W_WRONG_CLASS, "wrong-class", XAL_LEVEL_WARNING,
     "a keyword of a class its column cannot hold (HELLO as a command)"},
    {XAL_W_UNCHECKED_REFERENCES, "unchecked-references", XAL_LEVEL_NOTE,
     "references into a table that failed are not checked against it"},
    {XAL_W_CR_LINE_ENDS, "cr-line-ends", XAL_LEVEL_WARNING,
     "lines ended by a carriage return alone (old Mac): read as one line"},
    {XAL_W_NUL_BYTE, "nul-byte", XAL_LEVEL_WARNING,
     "a NUL byte inside a text: the record's text ends there, and the rest is lost"},
    {XAL_E_COMPILE, "compile", XAL_LEVEL_ERROR, "the compiler stops here and fails"},
    {XAL_E_UTF16, "utf-16", XAL_LEVEL_ERROR, "the file is UTF-16, which the compilers cannot read"},
    {XAL_E_UNREADABLE, "unreadable", XAL_LEVEL_ERROR, "the file cannot be read"},
};

// The array takes its size from its rows, so a forgotten row shows up here: XAL_E_UNREADABLE is
// 36, which calls for 37 rows. This relies on XAL_E_UNREADABLE staying the last enumerator; one
// added after it has to take its place in this expression.
static_assert(sizeof kInfo / sizeof kInfo[0] == XAL_E_UNREADABLE + 1, "one entry per warning and error");

// Catches what the row count cannot: two rows swapped, or one repeated in place of another. With
// the first two rows exchanged, row 0 would hold XAL_W_UNKNOWN_KEYWORD, which is 1, and the result
// is false. Being constexpr, it runs in the static_assert below and stops the build.
constexpr bool eachRowIsItsValue() {
  for (unsigned row = 0; row < sizeof kInfo / sizeof kInfo[0]; ++row) {
    if (kInfo[row].warning != row) return false;
  }
  return true;
}
static_assert(eachRowIsItsValue(), "row N of the table describes the warning whose value is N");

}  // namespace

// Indexes without a range check, so the argument must be a real enumerator. XAL_W_COUNT equals
// XAL_E_COMPILE (both 34), so passing on the "not found" result of warningNamed() yields the
// "compile" row, not a failure. The reference points into a constant table and stays valid for the
// whole run.
const WarningInfo& info(XalWarning warning) { return kInfo[warning]; }

// The match is exact, including letter case and hyphens; an empty or unknown name gives
// XAL_W_COUNT.
XalWarning warningNamed(std::string_view name) {
  // Stops before the error rows, as no option turns errors off: "compile", "utf-16" and
  // "unreadable" come back as not found.
  for (unsigned w = 0; w < XAL_W_COUNT; ++w) {
    // The cast holds because row w describes the warning with value w, as asserted above.
    if (kInfo[w].name == name) return static_cast<XalWarning>(w);
  }
  return XAL_W_COUNT;
}

}  // namespace xal::diagnostic
