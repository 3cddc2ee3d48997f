// The class traps: class bits alone, no table is read here.
#include "check/class_traps.h"

#include "identifier.h"

namespace xal::class_traps {

bool lacksClass(uint32_t identifier) { return identifier != 0 && (identifier & kClassMask) == 0; }

uint32_t identifierClass(XalTableKind kind) {
  return kind == XAL_TABLE_DEATH ? 0 : xal::kinds::recordKind(kind);
}

bool outsideColumn(uint32_t keyword, uint32_t columnClass) {
  return keyword != 0 && columnClass != 0 && (keyword & kClassMask) != columnClass;
}

std::string_view className(uint32_t identifier) {
  switch (identifier & kClassMask) {
    case KIND_ROOM:
      return "room";
    case KIND_CHARACTER:
      return "character";
    case KIND_DEATH:
      return "death";
    case KIND_CLUE:
      return "clue";
    case KIND_COMMAND:
      return "command";
    case KIND_TALK:
      return "talk";
    default:
      return {};
  }
}

std::string_view classNoun(uint32_t identifier) {
  switch (identifier & kClassMask) {
    case KIND_ROOM:
      return "room number";
    case KIND_CHARACTER:
      return "character name";
    case KIND_DEATH:
      return "death number";
    case KIND_CLUE:
      return "clue keyword";
    case KIND_COMMAND:
      return "command word";
    case KIND_TALK:
      return "talk keyword";
    default:
      return {};
  }
}

}  // namespace xal::class_traps
