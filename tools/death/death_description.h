// The death table described once: its names, its fields and its record's parts.
// A death line: a non-zero number, a tab, the description, a line feed.
#pragma once

#include "core/field_reader.h"
#include "core/identifier.h"
#include "core/table_description.h"

inline constexpr char kDeathProgram[] = "XalEditDeath";

inline constexpr std::string_view kDeathSourceFiles[] = {"deaths.txt"};

inline constexpr XalFieldDescription kDeathFields[] = {
    {XAL_ROLE_CLASS_NUMBER, '\t', xal::field_reader::kShortCapacity, "number", "no nr deathnumber death id identifier",
     false, false, "death number"},
    {XAL_ROLE_TEXT, '\n', xal::field_reader::kLongCapacity, "description", "desc text", false, true},
};

inline constexpr XalRecordPart kDeathParts[] = {
    {XAL_PART_WORD, "identifier", 0},
    {XAL_PART_WORD, "second word", -1, "secondWord"},
    {XAL_PART_TEXT, "description", 1},
};

inline constexpr XalTableDescription kDeathDescription{
    .kind = XAL_TABLE_DEATH,
    .word = "death",
    .program = kDeathProgram,
    .recordFile = "xalDeath.dat",
    .sourceFiles = kDeathSourceFiles,
    .classBits = KIND_DEATH,
    .fields = kDeathFields,
    .parts = kDeathParts,
    .echoes = false,
};
