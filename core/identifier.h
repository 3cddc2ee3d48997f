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

// The six high bits of an identifier that hold its class (one KIND_* value).
inline constexpr uint32_t KIND_MASK = 0xFC000000u;

namespace xal::identifier {

// Decimal value of a text as atoi reads it: leading blanks and 0x09..0x0D
// skipped, one optional sign, digits accumulated modulo 2^32. Inline: every
// field of every table passes here.
inline uint32_t numberValue(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  bool negative = false;
  if (static_cast<unsigned>(*p - '0') > 9) {  // most fields start with their first digit
    while (*p == ' ' || (*p >= 0x09 && *p <= 0x0D)) ++p;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
  }
  uint32_t value = 0;  // unsigned arithmetic wraps without undefined behaviour
  // Two digits a step: a digit is always followed by another byte, at worst the NUL.
  for (;; p += 2) {
    const unsigned first = static_cast<unsigned>(p[0] - '0');
    if (first > 9) break;
    const unsigned second = static_cast<unsigned>(p[1] - '0');
    if (second > 9) {
      value = value * 10u + first;
      break;
    }
    value = value * 100u + first * 10u + second;
  }
  return negative ? 0u - value : value;
}

// Identifier-field rule: the number value, or the keyword lookup when it is 0.
uint32_t fromField(char* text);

// The same rule for a field just read, whose length is known.
uint32_t fromField(XalField* field);

}  // namespace xal::identifier
