// How an identifier reads to a designer, the one describer of xaledit: the
// keyword whose value it is, a keyword and a sequence number, and the class
// its top bits give.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/out_stream.h"

// An identifier as a keyword plus a sequence number; no keyword when none fits.
struct XalNumberedName {
  std::string_view keyword;  // empty: the identifier is no keyword plus a number
  uint32_t sequence = 0;
};

namespace xal::identifier_name {

// The first keyword of the table whose value is `identifier`, or empty.
std::string_view keywordOf(uint32_t identifier);

// The keyword and sequence number that give `identifier` by the numbered
// rule: a talk or clue keyword for its bits 16 to 31 and the low 16 bits as
// the number, else any keyword of exactly that value with the number 0.
XalNumberedName numberedNameOf(uint32_t identifier);

// "room", "character", "death", "clue", "command" or "talk" for a single
// class bit among bits 26 to 31; "none" for no class bit, "mixed" for several.
std::string_view classOf(uint32_t identifier);

// What a designer calls a keyword or number of that single class: "talk
// keyword", "character name", "room number"; empty for none or several.
std::string_view classNounOf(uint32_t identifier);

// The death number that the death class plus it gives `identifier`, in
// decimal: a negative one for a number at or beyond 2^31, since a death
// line's number is read modulo 2^32.
void writeDeathNumber(XalOut* out, uint32_t identifier);

// "ALAQUA (0x08000001)", "HELLO+2 (0x80030002)", "death 3 (0x10000003)",
// "12", "0x0000000C": for messages.
std::string describe(uint32_t identifier);

// "0x0800000A": the identifier's eight hex digits, as every message and hover shows them.
std::string hex8(uint32_t identifier);

}  // namespace xal::identifier_name
