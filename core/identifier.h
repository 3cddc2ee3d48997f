// Identifier space: the class values, the number value of a field and the two
// rules that turn a source field into a 32-bit identifier.
#pragma once

#include <cstdint>

struct XalField;

inline constexpr uint32_t KIND_ROOM = 0x04000000u;
inline constexpr uint32_t KIND_CHARACTER = 0x08000000u;
inline constexpr uint32_t KIND_DEATH = 0x10000000u;
inline constexpr uint32_t KIND_CLUE = 0x20000000u;
inline constexpr uint32_t KIND_COMMAND = 0x40000000u;
inline constexpr uint32_t KIND_TALK = 0x80000000u;

// Upper-cases `text` in place (ASCII letters only) and returns the keyword's
// identifier, or 0 when the whole text is no keyword.
uint32_t fnXalEditGetID(char* text);

namespace xal::id {

// Decimal value of a text as atoi reads it: leading blanks and 0x09..0x0D
// skipped, one optional sign, digits accumulated modulo 2^32.
uint32_t numberValue(const char* text);

// Identifier-field rule: the number value, or the keyword lookup when it is 0.
uint32_t fromField(char* text);

// The same rule for a field just read, whose length is known.
uint32_t fromField(XalField* field);

}  // namespace xal::id
