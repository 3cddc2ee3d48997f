// The character table described once: its names, its fields and its record's parts.
// A character entry: identifier, tab, name, tab, description (it may span
// lines), tab, location list closed by a line feed after its last comma.
#pragma once

#include "core/field_reader.h"
#include "core/identifier.h"
#include "core/table_description.h"

inline constexpr char kCharacterProgram[] = "XalEditCharacter";

inline constexpr std::string_view kCharacterSourceFiles[] = {"characters.txt"};

inline constexpr XalFieldDescription kCharacterFields[] = {
    {XAL_ROLE_IDENTIFIER, '\t', xal::field_reader::kShortCapacity, "identifier", "id ident key keyword character"},
    {XAL_ROLE_NAME, '\t', xal::field_reader::kShortCapacity, "name", "charactername fullname", false, true},
    {XAL_ROLE_TEXT, '\t', xal::field_reader::kLongCapacity, "description", "desc text", false, true},
    {XAL_ROLE_LIST,
     '\n',
     xal::field_reader::kShortCapacity,
     "locations",
     "location rooms room places",
     false,
     false,
     {},
     "location",
     KIND_ROOM},
};

inline constexpr XalRecordPart kCharacterParts[] = {
    {XAL_PART_WORD, "identifier", 0},
    {XAL_PART_TEXT, "name", 1},
    {XAL_PART_TEXT, "description", 2},
    {XAL_PART_LIST, "locations", 3},
};

inline constexpr XalTableDescription kCharacterDescription{
    .kind = XAL_TABLE_CHARACTER,
    .word = "character",
    .program = kCharacterProgram,
    .recordFile = "xalCharacter.dat",
    .sourceFiles = kCharacterSourceFiles,
    .classBits = KIND_CHARACTER,
    .fields = kCharacterFields,
    .parts = kCharacterParts,
    .echoes = true,
};
