// xaledit's kind lookup: the words of --kind and how a file's name tells its
// kind, taken from the registry of the tables.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/table_description.h"

namespace xal::table_kind {

// "character", "talk", "clue", "command", "death" (the words of --kind).
std::string_view word(XalTableKind kind);
XalTableKind fromWord(std::string_view word);

// The kind a file's name gives: its base name is a source name of the kind
// ("characters.txt", "talk.txt", "clues.txt", "commands.txt", "deaths.txt"),
// or the default record file name ("xalCharacter.dat" ...), letter case aside.
XalTableKind fromFileName(std::string_view path);

std::string_view sourceFileName(XalTableKind kind);  // "characters.txt" ...
std::string_view recordFileName(XalTableKind kind);  // "xalCharacter.dat" ...
std::string_view compilerName(XalTableKind kind);    // "XalEditCharacter" ...
uint32_t recordKind(XalTableKind kind);              // KIND_CHARACTER ...

}  // namespace xal::table_kind
