// One finding of the checker: where it is (a raw byte offset in its file),
// how grave, which warning, and the words a designer reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum XalLevel : unsigned char { XAL_LEVEL_NOTE, XAL_LEVEL_WARNING, XAL_LEVEL_ERROR };

// Every warning and note has a stable name; errors carry one too, for JSON.
enum XalWarning : unsigned char {
  XAL_W_BYTE_ORDER_MARK,
  XAL_W_UNKNOWN_KEYWORD,
  XAL_W_KEYWORD_SPACE,
  XAL_W_BLANK_LINE,
  XAL_W_FIELD_ACROSS_LINES,
  XAL_W_MISSING_FIELDS,
  XAL_W_LEADING_TAB,
  XAL_W_TALK_SEQUENCE_NUMBER,
  XAL_W_EXTRA_FIELDS,
  XAL_W_LIST_SPACE,
  XAL_W_LIST_MISSING_COMMA,
  XAL_W_NEGATIVE_NUMBER,
  XAL_W_NUMBER_WRAPS,
  XAL_W_THOUSANDS_SEPARATOR,
  XAL_W_EXPONENT,
  XAL_W_HEX_NUMBER,
  XAL_W_DEATH_KIND_OVERFLOW,
  XAL_W_QUOTED_FIELD,
  XAL_W_HEADER_ROW,
  XAL_W_QUOTED_LINE_BREAK,
  XAL_W_SENTINEL_IN_FIELD,
  XAL_W_SENTINEL_SPELLING,
  XAL_W_INVALID_UTF8,
  XAL_W_DUPLICATE_IDENTIFIER,
  XAL_W_AFTER_SENTINEL,
  XAL_W_UNKNOWN_REFERENCE,
  XAL_W_LIST_ITEM_WORDS,
  XAL_W_ENTRY_AFTER_SENTINEL,
  XAL_W_TEXT_AFTER_NUMBER,
  XAL_W_MISSING_CLASS,
  XAL_W_WRONG_CLASS,
  XAL_W_UNCHECKED_REFERENCES,
  XAL_W_CR_LINE_ENDS,
  XAL_W_NUL_BYTE,
  XAL_W_COUNT,
  // Errors, which no option turns off.
  XAL_E_COMPILE = XAL_W_COUNT,
  XAL_E_UTF16,
  XAL_E_UNREADABLE,
};

// One edit of a fix: the bytes [offset, offset + length) of the file become
// `replacement`. Lines and columns of both ends are worked out when printed.
struct XalEdit {
  uint64_t offset = 0;
  uint64_t length = 0;
  std::string replacement;
};

struct XalDiagnostic {
  XalLevel level = XAL_LEVEL_WARNING;
  XalWarning name = XAL_W_UNKNOWN_KEYWORD;
  uint64_t offset = 0;       // raw byte offset of the field in its file
  uint64_t advance = 0;      // characters, as the compiler reads them, from there to the spot meant
  uint64_t fieldLength = 0;  // raw bytes of the field from `offset`, for a mend that spans it; 0: not known
  std::string message;
  std::string hint;             // empty when the fix is not plain
  uint64_t relatedOffset = 0;   // where a note points (the first definition of a duplicate)
  uint64_t relatedAdvance = 0;  // characters, as the compiler reads them, from there to the spot meant
  std::string relatedMessage;   // empty: no related note
  std::vector<XalEdit> fixes;   // the mend when it is plain, applied together; empty when it is not
};

using XalDiagnostics = std::vector<XalDiagnostic>;

namespace xal::diagnostic {

struct WarningInfo {
  XalWarning warning;  // the row's own value: the table is checked against the enum row by row
  std::string_view name;
  XalLevel level;
  std::string_view description;  // one line, for -W
};

const WarningInfo& info(XalWarning warning);

// The warning of that name, or XAL_W_COUNT when there is none.
XalWarning warningNamed(std::string_view name);

}  // namespace xal::diagnostic
