// The stable key of a translatable text: the table's kind word, the entry's
// identifier in its canonical form and the field's name ("talk HELLO 2
// details", "character ALAQUA name", "death 3 description"). However the
// identifier is written ("hello 2", "HELLO 02", "2147680258"), its key is one.
#pragma once

#include <cstdint>
#include <string>

#include "core/table_description.h"

namespace xal::translation_key {

// The entry's identifier as a key names it: the keyword and sequence number
// its value has in a table that numbers its keywords ("HELLO 2"), the
// keyword of exactly its value elsewhere ("ALAQUA", "GO"), a death's number
// ("3"), else the value in decimal ("7").
std::string identifierOf(const XalTableDescription& table, uint32_t identifier);

// The key of field `field` of the entry `identifier`.
std::string of(const XalTableDescription& table, uint32_t identifier, size_t field);

// The most bytes the field's record holds: its buffer less the NUL.
size_t mostBytes(const XalFieldDescription& field);

// A line break is part of the text: a long text that a tab ends (a character's description).
bool holdsLineBreaks(const XalFieldDescription& field);

// What a translator is told of the field's room: "at most 79 bytes, no line
// break", "at most 99998 bytes, may hold line breaks".
std::string limitOf(const XalFieldDescription& field);

}  // namespace xal::translation_key
