// The class traps: class bits alone, no table is read here.
#include "check/class_traps.h"

#include "identifier.h"

namespace xal::class_traps {

namespace {

struct ClassWords {
  uint32_t value;
  std::string_view name;
  std::string_view noun;  // what a designer calls one of its keywords or numbers
};

constexpr ClassWords kClasses[] = {
    {KIND_ROOM, "room", "room number"},        {KIND_CHARACTER, "character", "character name"},
    {KIND_DEATH, "death", "death number"},     {KIND_CLUE, "clue", "clue keyword"},
    {KIND_COMMAND, "command", "command word"}, {KIND_TALK, "talk", "talk keyword"},
};

const ClassWords* wordsOf(uint32_t identifier) {
  for (const ClassWords& words : kClasses) {
    if ((identifier & KIND_MASK) == words.value) return &words;
  }
  return nullptr;
}

}  // namespace

bool lacksClass(uint32_t identifier) { return identifier != 0 && (identifier & KIND_MASK) == 0; }

uint32_t identifierClass(XalTableKind kind) {
  return kind == XAL_TABLE_DEATH ? 0 : xal::table_kind::recordKind(kind);
}

bool outsideColumn(uint32_t keyword, uint32_t columnClass) {
  return keyword != 0 && columnClass != 0 && (keyword & KIND_MASK) != columnClass;
}

std::string_view className(uint32_t identifier) {
  const ClassWords* words = wordsOf(identifier);
  return words != nullptr ? words->name : std::string_view();
}

std::string_view classNoun(uint32_t identifier) {
  const ClassWords* words = wordsOf(identifier);
  return words != nullptr ? words->noun : std::string_view();
}

}  // namespace xal::class_traps
