// The clue table described once: its names, its fields and its record's parts.
// A clue line: numbered identifier, tab, attached-to list closed by a tab
// after its last comma, details, line feed.
#pragma once

#include "core/field_reader.h"
#include "core/identifier.h"
#include "core/table_description.h"

inline constexpr char kClueProgram[] = "XalEditClue";

inline constexpr std::string_view kClueSourceFiles[] = {"clues.txt"};

inline constexpr XalFieldDescription kClueFields[] = {
    {XAL_ROLE_NUMBERED_IDENTIFIER, '\t', xal::field_reader::kShortCapacity, "identifier", "id ident key keyword"},
    {XAL_ROLE_SEQUENCE_NUMBER, '\t', xal::field_reader::kShortCapacity, "sequence number",
     "sequence seq seqno seqnr sequenceno sequencenr no nr number", true},
    {XAL_ROLE_LIST,
     '\t',
     xal::field_reader::kShortCapacity,
     "attached-to list",
     "attachedto attached attachments",
     false,
     false,
     {},
     "attached-to item"},
    {XAL_ROLE_TEXT, '\n', xal::field_reader::kLongCapacity, "details", "detail text description", false, true,
     "details text"},
};

inline constexpr XalRecordPart kClueParts[] = {
    {XAL_PART_WORD, "identifier", 0},
    {XAL_PART_FIRST_OF_LIST, "attached-to word", 2, "attachedTo"},
    {XAL_PART_TEXT, "details", 3},
};

inline constexpr XalTableDescription kClueDescription{
    .kind = XAL_TABLE_CLUE,
    .word = "clue",
    .program = kClueProgram,
    .recordFile = "xalClue.dat",
    .sourceFiles = kClueSourceFiles,
    .classBits = KIND_CLUE,
    .fields = kClueFields,
    .parts = kClueParts,
    .echoes = false,
};
