// The one keyword table that all five compilers share, in lookup order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Upper-cases `text` in place (ASCII letters only) and returns the keyword's
// identifier, or 0 when the whole text is no keyword.
uint32_t fnXalEditGetID(char* text);

namespace xal::keyword_table {

struct Keyword {
  std::string_view word;  // upper case, as a designer writes it in any case
  uint32_t value;
};

// Character names, then talk keywords, then command words, then clue keywords.
// Synonyms sit on adjacent entries with the same value.
// clang-format off
inline constexpr Keyword kTable[] = {
    {"ALAQUA", 0x08000001u},   {"AMALIYA", 0x08000002u},  {"ANOKI", 0x08000003u},
    {"COMAN", 0x08000004u},    {"FIALA", 0x08000005u},    {"HANIA", 0x08000006u},
    {"IMALA", 0x08000007u},    {"IOAKIM", 0x08000008u},   {"ISAK", 0x08000009u},
    {"KAILA", 0x0800000Au},    {"KALIL", 0x0800000Bu},    {"KAVERI", 0x0800000Cu},
    {"LEILANI", 0x0800000Du},  {"MERRIPEN", 0x0800000Eu}, {"QIANRU", 0x0800000Fu},
    {"RUSHI", 0x08000011u},    {"SENWE", 0x08000012u},    {"TOTOK", 0x08000013u},
    {"WINGI", 0x08000014u},    {"SHEROESHA", 0x080000FFu},

    {"GENINSULT", 0x80010000u},      {"GENCOMPLIAMENT", 0x80020000u},
    {"HELLO", 0x80030000u},          {"GOODBYE", 0x80040000u},
    {"ANSQUERY", 0x80050000u},       {"ANSEVIDENCEYES", 0x80060000u},
    {"ANSEVIDENCENO", 0x80070000u},  {"CLUESLOCATION", 0x80080000u},
    {"CLUESCHARACTER", 0x80090000u}, {"INIT", 0x800A0000u},
    {"GENFAILURE", 0x800B0000u},

    {"GO", 0x40000001u},      {"MOVE", 0x40000001u},  {"WALK", 0x40000001u},
    {"LEAVE", 0x40000002u},   {"NORTH", 0x40000003u}, {"SOUTH", 0x40000004u},
    {"EAST", 0x40000005u},    {"WEST", 0x40000006u},  {"PUT", 0x40000007u},
    {"GRAB", 0x40000007u},    {"TAKE", 0x40000007u},  {"SWIPE", 0x40000007u},
    {"LOOK", 0x40000008u},    {"EXAMINE", 0x40000008u}, {"SEE", 0x40000008u},
    {"INSPECT", 0x40000008u}, {"CHECK", 0x40000008u}, {"VIEW", 0x40000008u},
    {"HELP", 0x40000009u},    {"SAVE", 0x4000000Au},  {"LOAD", 0x4000000Bu},
    {"QUIT", 0x4000000Cu},    {"GREET", 0x4000000Du}, {"HI", 0x4000000Du},
    {"INSULT", 0x4000000Eu},  {"TALK", 0x4000000Fu},  {"SPEAK", 0x4000000Fu},
    {"ASK", 0x40000010u},     {"SHOW", 0x40000011u},  {"DONE", 0x40000013u},
    {"REST", 0x40000013u},    {"WAIT", 0x40000013u},

    {"PERPITEM", 0x20010000u},        {"PERPLOCA", 0x20020000u},
    {"PERPVERBALSIGHT", 0x20030000u}, {"PERPVERBALSOUND", 0x20040000u},
    {"FROMDEATHONPERP", 0x20050000u}, {"FROMDEATHATLOCA", 0x20060000u},
    {"TYPEDEATHONPERP", 0x20070000u}, {"TYPEDEATHATLOCA", 0x20080000u},
};
// clang-format on

inline constexpr size_t kCount = sizeof(kTable) / sizeof(kTable[0]);
inline constexpr size_t kLongest = 15;  // "GENCOMPLIAMENT" is 14, "PERPVERBALSIGHT" 15

static_assert(kCount == 71, "the keyword table has 71 keywords");
static_assert(kTable[0].word == "ALAQUA" && kTable[kCount - 1].word == "TYPEDEATHATLOCA");

// Value of an upper-case text of `length` bytes, 0 when it is no keyword.
uint32_t find(const char* text, size_t length);

// fnXalEditGetID for a text whose length is known: upper-cases its `length`
// bytes in place and looks them up.
uint32_t upperCaseAndFind(char* text, size_t length);

// The same for a text in a buffer of `capacity` bytes, which may all be read
// and written: whole 16-byte vectors are upper-cased and compared.
uint32_t upperCaseAndFind(char* text, size_t length, size_t capacity);

}  // namespace xal::keyword_table
