// Record files that no source table can give, each with the record and the
// byte that show it: decode refuses them there, and so does the game's record
// library, which decode reads them with.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/records.h"
#include "tools/xaledit/common/table_kind.h"

namespace xaltest {

struct FaultCase {
  const char* name;
  XalTableKind kind;
  std::string records;
  uint64_t recordNumber;
  uint64_t recordOffset;
  uint64_t offset;
  const char* what;  // part of the fault's wording
};

inline const FaultCase kFaults[] = {
    {"talk cut in its identifier", XAL_TABLE_TALK, std::string("\x02\x00\x03", 3), 1, 0, 0,
     "ends inside the identifier"},
    {"talk cut in a reference", XAL_TABLE_TALK, le32(1) + std::string("\x01", 1), 1, 0, 4,
     "ends inside the first reference"},
    {"talk details without their 0x00", XAL_TABLE_TALK, le32(1) + le32(2) + le32(3) + "abc", 1, 0, 12,
     "runs to the end of the file"},
    {"talk details with a line feed", XAL_TABLE_TALK, le32(1) + le32(2) + le32(3) + withNul("ab\ncd"), 1, 0, 14,
     "a line feed in the details"},
    {"a second talk record with a line feed", XAL_TABLE_TALK,
     kOneTalkRecords + le32(1) + le32(0) + le32(0) + withNul("\n"), 2, 16, 28, "a line feed in the details"},
    {"talk details that are the sentinel", XAL_TABLE_TALK, le32(1) + le32(2) + le32(3) + withNul("END OF FILE"), 1, 0,
     12, "END OF FILE"},
    {"talk details with the byte that ends a source", XAL_TABLE_TALK, le32(1) + le32(2) + le32(3) + withNul("a\x1A"), 1,
     0, 13, "0x1A"},
    {"talk details longer than the compiler reads", XAL_TABLE_TALK,
     le32(1) + le32(2) + le32(3) + withNul(std::string(99999, 'x')), 1, 0, 12, "99999 bytes long, more than the 99998"},
    {"character name with a tab", XAL_TABLE_CHARACTER, le32(1) + withNul("a\tb") + withNul("") + le32(0), 1, 0, 5,
     "a tab in the name"},
    {"character name of 80 bytes", XAL_TABLE_CHARACTER, le32(1) + withNul(std::string(80, 'n')) + withNul("") + le32(0),
     1, 0, 4, "80 bytes long, more than the 79"},
    {"character description with a tab", XAL_TABLE_CHARACTER, le32(1) + withNul("a") + withNul("x\ty") + le32(0), 1, 0,
     7, "a tab in the description"},
    {"character description that is the sentinel", XAL_TABLE_CHARACTER,
     le32(1) + withNul("a") + withNul("END OF FILE") + le32(0), 1, 0, 6, "END OF FILE"},
    {"character locations without their zero word", XAL_TABLE_CHARACTER,
     le32(1) + withNul("a") + withNul("b") + le32(5), 1, 0, 12, "location list (no zero word closes it)"},
    {"character cut inside a location", XAL_TABLE_CHARACTER,
     le32(1) + withNul("a") + withNul("b") + le32(5) + std::string("\x00\x00", 2), 1, 0, 12, "(2 of its 4 bytes)"},
    {"clue record of seven bytes", XAL_TABLE_CLUE, le32(0x20010001u) + std::string("\x01\x00\x00", 3), 1, 0, 4,
     "ends inside the attached-to word"},
    {"clue details with a line feed", XAL_TABLE_CLUE, le32(0x20010001u) + le32(0) + withNul("\n"), 1, 0, 8,
     "a line feed in the details"},
    {"command data with a line feed", XAL_TABLE_COMMAND, le32(0x40000008u) + withNul("look\n"), 1, 0, 8,
     "a line feed in the data"},
    {"death identifier of the number 0", XAL_TABLE_DEATH, le32(0x10000000u) + le32(0) + withNul("x"), 1, 0, 0,
     "number 0"},
    {"death second word not 0", XAL_TABLE_DEATH, le32(0x10000001u) + le32(1) + withNul("x"), 1, 0, 4,
     "second word is not 0"},
    {"death description with a line feed", XAL_TABLE_DEATH, le32(0x10000001u) + le32(0) + withNul("a\n"), 1, 0, 9,
     "a line feed in the description"},
};

}  // namespace xaltest
