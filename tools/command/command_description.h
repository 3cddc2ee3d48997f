// The command table described once: its names, its fields and its record's parts.
// A command line: identifier, tab, data, line feed.
#pragma once

#include "core/field_reader.h"
#include "core/identifier.h"
#include "core/table_description.h"

inline constexpr char kCommandProgram[] = "XalEditCommand";

inline constexpr std::string_view kCommandSourceFiles[] = {"commands.txt"};

inline constexpr XalFieldDescription kCommandFields[] = {
    {XAL_ROLE_IDENTIFIER, '\t', xal::field_reader::kShortCapacity, "identifier",
     "id ident key keyword command word verb"},
    {XAL_ROLE_TEXT, '\n', xal::field_reader::kLongCapacity, "data", "text help description", false, true},
};

inline constexpr XalRecordPart kCommandParts[] = {
    {XAL_PART_WORD, "identifier", 0},
    {XAL_PART_TEXT, "data", 1},
};

inline constexpr XalTableDescription kCommandDescription{
    .kind = XAL_TABLE_COMMAND,
    .word = "command",
    .program = kCommandProgram,
    .recordFile = "xalCommand.dat",
    .sourceFiles = kCommandSourceFiles,
    .classBits = KIND_COMMAND,
    .fields = kCommandFields,
    .parts = kCommandParts,
    .echoes = false,
};
