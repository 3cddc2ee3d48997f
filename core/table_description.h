// How a table is described once, for every tool that reads it: its names,
// the files that tell its kind, its class bits, the fields of an entry in the
// order they are read and the parts of its record in the order they are
// written. Each table's folder holds its own description; the registry lists
// the five.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The five kinds of table.
enum XalTableKind : unsigned char {
  XAL_TABLE_UNKNOWN,
  XAL_TABLE_CHARACTER,
  XAL_TABLE_TALK,
  XAL_TABLE_CLUE,
  XAL_TABLE_COMMAND,
  XAL_TABLE_DEATH,
};

// What a field of an entry is read as.
enum XalFieldRole : unsigned char {
  XAL_ROLE_IDENTIFIER,           // the entry's identifier: a number, else a keyword
  XAL_ROLE_NUMBERED_IDENTIFIER,  // a number, else a keyword that a sequence number follows
  XAL_ROLE_SEQUENCE_NUMBER,      // the number added to a numbered identifier's keyword
  XAL_ROLE_CLASS_NUMBER,         // a non-zero number, the death's
  XAL_ROLE_REFERENCE,            // another entry's identifier: a number, else a keyword
  XAL_ROLE_NAME,                 // a short text, copied
  XAL_ROLE_TEXT,                 // a long text, kept
  XAL_ROLE_LIST,                 // identifiers, each item ended by a comma
  XAL_ROLE_LIST_ITEM,            // one item of a list: a number, else a keyword
};

struct XalFieldDescription {
  XalFieldRole role;
  char delimiter;                     // the byte that ends it; for a list, the one after its last comma
  size_t buffer;                      // bytes its reader holds, the NUL included (a list: each item's)
  std::string_view name;              // as a designer reads it: "first reference", "locations"
  std::string_view headerWords = {};  // other words a sheet's header row names it by, blank-separated, in key form
  bool onlyAfterKeyword = false;      // read only when the field before it was a keyword
  bool translatable = false;          // free text that a translation replaces (names, descriptions, details)
  std::string_view shownName = {};    // what messages call it, where not its name: "details text"
  std::string_view itemName = {};     // a list's: what messages call one item, "location"
  uint32_t itemClass = 0;             // a list's: the class its items hold (KIND_ROOM); 0 for any
};

// What a part of a record holds, written in this order.
enum XalPartKind : unsigned char {
  XAL_PART_WORD,           // 4 bytes, little-endian
  XAL_PART_TEXT,           // the text's bytes, then 0x00
  XAL_PART_LIST,           // each non-zero item as a word, then a zero word
  XAL_PART_FIRST_OF_LIST,  // a list's first non-zero item as a word, else 0
};

struct XalRecordPart {
  XalPartKind kind;
  std::string_view name;          // "identifier", "second word", "description"
  int field;                      // index of the field it comes from; -1: none (written as 0)
  std::string_view jsonKey = {};  // its key in decode's JSON: "firstReference", "attachedTo"
};

struct XalTableDescription {
  XalTableKind kind;
  std::string_view word;                          // "talk": the word of --kind
  std::string_view program;                       // "XalEditTalk"
  std::string_view recordFile;                    // "xalTalk.dat": the default record file
  std::span<const std::string_view> sourceFiles;  // "talk.txt": source names that tell the kind, letter case aside
  uint32_t classBits;                             // KIND_TALK
  std::span<const XalFieldDescription> fields;    // in the order they are read
  std::span<const XalRecordPart> parts;           // in the order they are written
  bool echoes = false;                            // the compiler prints every record (the character table)
};

// The entry's identifier takes a sequence number after a keyword (talk, clue).
constexpr bool numbersItsKeywords(const XalTableDescription& table) {
  return !table.fields.empty() && table.fields.front().role == XAL_ROLE_NUMBERED_IDENTIFIER;
}

// The entry is identified by a death's number rather than a word.
constexpr bool identifiedByClassNumber(const XalTableDescription& table) {
  return !table.fields.empty() && table.fields.front().role == XAL_ROLE_CLASS_NUMBER;
}

// The record ends in a list of words closed by a zero word (a character's locations).
constexpr bool endsInList(const XalTableDescription& table) {
  for (const XalRecordPart& part : table.parts) {
    if (part.kind == XAL_PART_LIST) return true;
  }
  return false;
}
