// A record file read as entries a designer can compare: each record's key
// (its identifier, and which of the records with that identifier it is) and
// its fields as text, taken from the decoder's record reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/xaledit/common/table_kind.h"
#include "tools/xaledit/decode/record_reader.h"

// One field of an entry: its name in the table ("details", "first
// reference") and its value as the designer reads it.
struct XalEntryField {
  std::string name;
  std::string value;
};

struct XalEntry {
  uint32_t identifier = 0;
  unsigned occurrence = 1;            // 2 for the second record with this identifier, ...
  uint64_t number = 0;                // the record's place in its file, from 1
  std::string key;                    // "HELLO 1 (0x80010001)", with " #2" for a second one
  std::vector<XalEntryField> fields;  // after the identifier, in record order
};

// What reading a record file gave: every entry, or the first record that no
// source can give (then `faulty`, and the entries before it).
struct XalEntryList {
  std::vector<XalEntry> entries;
  bool faulty = false;
  XalDecodeFault fault;
};

namespace xal::record_entries {

// The entries of `file`, a record file of `kind`.
XalEntryList read(std::string_view file, XalTableKind kind);

// "KEY: field value; field value", the entry on one line.
std::string line(const XalEntry& entry);

}  // namespace xal::record_entries
