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

// The class an entry's own identifier takes in a table of that kind; 0 for
// the death table, whose numbers take no keyword.
uint32_t identifierClass(XalTableKind kind);

// The class of a character's locations: rooms, which no keyword names.
inline constexpr uint32_t kLocationClass = KIND_ROOM;

// Whether a keyword's value lies outside the class its column holds
// (`columnClass` 0: the column holds any class).
bool outsideColumn(uint32_t keyword, uint32_t columnClass);

// "room", "character", "death", "clue", "command", "talk"; empty for no single class.
std::string_view className(uint32_t identifier);

// What a designer calls a keyword or number of that class: "talk keyword",
// "character name", "command word", "clue keyword", "room number".
std::string_view classNoun(uint32_t identifier);

}  // namespace xal::class_traps
