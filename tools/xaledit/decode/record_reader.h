// Reads one record of a record file in place through the game's record
// library (records/), which tells whether any source table could have given it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/xaledit/common/table_kind.h"
#include "xal/records.h"

// A text of a record: where its bytes start in the file, and the bytes
// without the 0x00 that ends them.
struct XalDecodedText {
  uint64_t offset = 0;
  std::string_view bytes;
};

// One record as it stands in the file; nothing is copied. The words and
// texts are as many as the table's layout has.
struct XalDecodedRecord {
  XalTableKind kind = XAL_TABLE_UNKNOWN;
  uint64_t number = 0;  // 1 for the first record
  uint64_t offset = 0;
  uint64_t size = 0;
  uint32_t identifier = 0;
  uint32_t words[XAL_MOST_WORDS] = {};  // after the identifier: talk's two references, death's second word, ...
  unsigned wordCount = 0;
  XalDecodedText texts[XAL_MOST_TEXTS];
  unsigned textCount = 0;
  uint64_t locationsOffset = 0;  // a list's non-zero words, then the zero word (a character's locations)
  uint64_t locationCount = 0;
};

// Where and why a record file is not one that a source table can give.
struct XalDecodeFault {
  uint64_t recordNumber = 0;
  uint64_t recordOffset = 0;
  uint64_t offset = 0;  // the byte at fault
  std::string what;
};

enum XalRecordRead : unsigned char {
  XAL_RECORD_READ,   // a whole record
  XAL_RECORD_NONE,   // the file ends before it: no more records
  XAL_RECORD_FAULT,  // cut short, or no source can give it
};

namespace xal::record_reader {

// The record layout of a kind, as the library has it from the table's description; null for none.
const xal_layout* layoutOf(XalTableKind kind);

// The text fields of a kind's records, in record order.
const xal_text_rule* textRules(XalTableKind kind, unsigned* count);

// The names of a kind's 32-bit words after the identifier.
std::string_view wordName(XalTableKind kind, unsigned index);

// The name of a kind's list ("locations"); empty for a kind without one.
std::string_view listName(XalTableKind kind);

// The record of `kind` at `offset` of `file`, number `number`.
XalRecordRead read(std::string_view file, uint64_t offset, XalTableKind kind, uint64_t number, XalDecodedRecord* record,
                   XalDecodeFault* fault);

// The location word `index` of a character record.
uint32_t location(std::string_view file, const XalDecodedRecord& record, uint64_t index);

// 32-bit little-endian word at `offset`, which has four bytes behind it.
uint32_t wordAt(std::string_view file, uint64_t offset);

}  // namespace xal::record_reader
