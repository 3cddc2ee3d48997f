// The traps in an identifier's class bits: a number written without them (a
// bare room number), and a keyword of a class that its column cannot hold.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/identifier.h"
#include "tools/xaledit/common/table_kind.h"

namespace xal::class_traps {

// A non-zero identifier without any class bit: `3` where room 3 (67108867) was meant.
bool lacksClass(uint32_t identifier);

// The class an entry's own identifier takes in a table of that kind; 0 for a
// table identified by numbers, which take no keyword.
uint32_t identifierClass(XalTableKind kind);

// The class the items of the table's list hold (a character's locations:
// rooms, which no keyword names); 0 for any class, or a table without a list.
uint32_t itemClass(XalTableKind kind);

// The identifier of an entry numbered `number` in a table identified by
// numbers: its class bits and the number.
uint32_t numberedIdentifier(XalTableKind kind, uint32_t number);

// Whether a keyword's value lies outside the class its column holds
// (`columnClass` 0: the column holds any class).
bool outsideColumn(uint32_t keyword, uint32_t columnClass);

// "room", "character", "death", "clue", "command", "talk"; empty for no single class.
std::string_view className(uint32_t identifier);

// What a designer calls a keyword or number of that class: "talk keyword",
// "character name", "command word", "clue keyword", "room number".
std::string_view classNoun(uint32_t identifier);

}  // namespace xal::class_traps
