// The five kinds of table, and how a file's name tells its kind: the names
// of the bundled example tables and the default record file names.
#pragma once

#include <cstdint>
#include <string_view>

enum XalTableKind : unsigned char {
  XAL_TABLE_UNKNOWN,
  XAL_TABLE_CHARACTER,
  XAL_TABLE_TALK,
  XAL_TABLE_CLUE,
  XAL_TABLE_COMMAND,
  XAL_TABLE_DEATH,
};

namespace xal::kinds {

inline constexpr XalTableKind kAll[] = {XAL_TABLE_CHARACTER, XAL_TABLE_TALK, XAL_TABLE_CLUE, XAL_TABLE_COMMAND,
                                        XAL_TABLE_DEATH};

// "character", "talk", "clue", "command", "death" (the words of --kind).
std::string_view word(XalTableKind kind);
XalTableKind fromWord(std::string_view word);

// The kind a file's name gives: its base name is the conventional source name
// ("characters.txt", "talk.txt", "clues.txt", "commands.txt", "deaths.txt"),
// or the default record file name ("xalCharacter.dat" ...), letter case aside.
XalTableKind fromFileName(std::string_view path);

std::string_view sourceFileName(XalTableKind kind);  // "characters.txt" ...
std::string_view recordFileName(XalTableKind kind);  // "xalCharacter.dat" ...
std::string_view compilerName(XalTableKind kind);    // "XalEditCharacter" ...
uint32_t recordKind(XalTableKind kind);              // KIND_CHARACTER ...

}  // namespace xal::kinds
