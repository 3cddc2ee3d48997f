// The catalogue of warnings: names, levels and one-line descriptions.
#include "check/diagnostic.h"

namespace xal::check {

namespace {

// Each row sits at the index of its XalWarning value, since info() looks it up by that value
// alone. A new warning therefore needs its row at the same place as its enumerator: two rows
// swapped still compile, but then show one warning's name, level and text for another. The names
// are also what warningNamed compares against, so renaming one changes the spelling it accepts.
// The rows of error level stand together at the end, after those for warnings and notes.
constexpr WarningInfo kInfo[] = {
    {"byte-order-mark", XAL_LEVEL_WARNING, "the file starts with a UTF-8 byte order mark, which spoils the first field"},
    {"unknown-keyword", XAL_LEVEL_WARNING, "a word in an identifier field is no keyword: it becomes 0"},
    {"keyword-space", XAL_LEVEL_WARNING, "a keyword with a space or a no-break space around it: it becomes 0"},
    {"blank-line", XAL_LEVEL_WARNING, "a blank line before a keyword: the keyword is not recognised"},
    {"field-across-lines", XAL_LEVEL_WARNING, "a field runs across a line end: a space typed instead of a tab?"},
    {"missing-fields", XAL_LEVEL_WARNING, "a line has fewer fields than its table: the next line is read into it"},
    {"leading-tab", XAL_LEVEL_WARNING, "an empty field or a text that starts with a tab: a tab typed twice?"},
    {"talk-sequence-number", XAL_LEVEL_WARNING,
     "a sequence number missing after a keyword, standing after a number, or carrying into the next keyword"},
    {"extra-fields", XAL_LEVEL_WARNING, "more fields on a line than its table has: the last text takes them in"},
    {"list-space", XAL_LEVEL_WARNING, "a space after the last comma of a list: the list runs on into the next line"},
    {"list-missing-comma", XAL_LEVEL_WARNING, "a list without its final comma: the next entry is swallowed"},
    {"negative-number", XAL_LEVEL_WARNING, "a negative number: it wraps to a large identifier"},
    {"number-wraps", XAL_LEVEL_WARNING, "a number beyond 32 bits: it wraps"},
    {"thousands-separator", XAL_LEVEL_WARNING, "a number written with a thousands separator: only the digits before it count"},
    {"exponent", XAL_LEVEL_WARNING, "a number written with an exponent (1E+20): only the digits before it count"},
    {"hex-number", XAL_LEVEL_WARNING, "a hexadecimal number: numbers are decimal only, so it becomes 0"},
    {"death-kind-overflow", XAL_LEVEL_WARNING, "a death number so large that its identifier leaves the death kind"},
    {"quoted-field", XAL_LEVEL_WARNING, "a field wrapped in double quotes by a spreadsheet: the quotes are kept"},
    {"header-row", XAL_LEVEL_WARNING, "a header row of column names, read as an entry"},
    {"quoted-line-break", XAL_LEVEL_WARNING, "a quoted field holding a line break: it splits the entry"},
    {"sentinel-in-field", XAL_LEVEL_WARNING, "a field that is exactly END OF FILE: the table silently ends there"},
    {"sentinel-spelling", XAL_LEVEL_WARNING, "a closing line that is not read as END OF FILE and a tab"},
    {"invalid-utf8", XAL_LEVEL_NOTE, "a text that is not valid UTF-8: its bytes are stored as they are"},
    {"duplicate-identifier", XAL_LEVEL_WARNING, "two entries of one table with the same identifier"},
    {"after-sentinel", XAL_LEVEL_NOTE, "text after END OF FILE, which is never read"},
    {"unknown-reference", XAL_LEVEL_WARNING, "a reference to an entry that the checked table of its kind does not define"},
    {"entry-after-sentinel", XAL_LEVEL_WARNING, "lines after END OF FILE that look like entries: they are never compiled"},
    {"text-after-number", XAL_LEVEL_WARNING,
     "a number or list item whose text goes on past its number (67108865;67108867, 7th): the rest is lost"},
    {"missing-class", XAL_LEVEL_WARNING, "a location or reference written without its class bits (3 for room 3)"},
    {"wrong-class", XAL_LEVEL_WARNING, "a keyword of a class its column cannot hold (HELLO as a command)"},
    {"unchecked-references", XAL_LEVEL_NOTE, "references into a table that failed are not checked against it"},
    {"cr-line-ends", XAL_LEVEL_WARNING, "lines ended by a carriage return alone (old Mac): read as one line"},
    {"compile", XAL_LEVEL_ERROR, "the compiler stops here and fails"},
    {"utf-16", XAL_LEVEL_ERROR, "the file is UTF-16, which the compilers cannot read"},
    {"unreadable", XAL_LEVEL_ERROR, "the file cannot be read"},
};

// The array takes its length from its rows, so a row forgotten or added without its enumerator
// stops the build here. With the 35 rows above, XAL_E_UNREADABLE has to be 34 and stay the last
// value. Only the count is compared, not the order.
static_assert(sizeof kInfo / sizeof kInfo[0] == XAL_E_UNREADABLE + 1, "one entry per warning and error");

}  // namespace

// The value is used as an index without a range check, so a result of warningNamed has to be
// compared with XAL_W_COUNT before it is passed on. The reference points into the constant table
// and stays valid for the whole run.
const WarningInfo& info(XalWarning warning) { return kInfo[warning]; }

// Compares the name with each row in turn, exactly and with case, so "hex-number" is found at
// index 15 and "Hex-Number" is not found. The search ends before XAL_W_COUNT, and rows from there
// on cannot be reached by name. That same value is the answer for an unknown or empty name, as it
// is no warning's own index.
XalWarning warningNamed(std::string_view name) {
  for (unsigned w = 0; w < XAL_W_COUNT; ++w) {
    if (kInfo[w].name == name) return static_cast<XalWarning>(w);
  }
  return XAL_W_COUNT;
}

}  // namespace xal::check
