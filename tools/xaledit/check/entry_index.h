// The index of a table's entries as its compiler's parse read them: each
// entry's fields with their byte ranges, roles, delimiters and what they
// became. The editor's server answers hover, completion, definitions and
// semantic tokens from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/field_reader.h"
#include "core/table_description.h"

struct XalIndexedField {
  uint64_t start = 0;  // raw offset of its first byte
  uint64_t end = 0;    // raw offset after it: its delimiter taken, or where the reading stopped
  XalFieldRole role = XAL_ROLE_TEXT;
  uint8_t field = 0;  // its index among the table's described fields
  char delimiter = '\t';
  XalFieldResult result = XAL_FIELD_OK;  // or how its reading ended
  uint32_t value = 0;                    // identifier or number value; 0 for a text
  bool keyword = false;                  // the value is a keyword's
  std::string text;                      // as read, up to its first NUL; empty in an index without texts
  std::vector<XalIndexedField> items;    // a list's items, in order
};

struct XalIndexedEntry {
  uint64_t start = 0;
  uint32_t identifier = 0;              // what the record holds
  bool kept = false;                    // the compiler keeps the record: all its fields were read
  std::vector<XalIndexedField> fields;  // in the order they were read
};

using XalEntryIndex = std::vector<XalIndexedEntry>;
