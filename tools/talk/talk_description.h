// The talk table described once: its names, its fields and its record's parts.
// A talk line: numbered identifier (a number, or keyword, tab, sequence
// number), tab, first reference, tab, second reference, tab, details, line feed.
#pragma once

#include "core/field_reader.h"
#include "core/identifier.h"
#include "core/table_description.h"

inline constexpr char kTalkProgram[] = "XalEditTalk";

inline constexpr std::string_view kTalkSourceFiles[] = {"talk.txt"};

inline constexpr XalFieldDescription kTalkFields[] = {
    {XAL_ROLE_NUMBERED_IDENTIFIER, '\t', xal::field_reader::kShortCapacity, "identifier", "id ident key keyword topic"},
    {XAL_ROLE_SEQUENCE_NUMBER, '\t', xal::field_reader::kShortCapacity, "sequence number",
     "sequence seq seqno seqnr sequenceno sequencenr no nr number", true},
    {XAL_ROLE_REFERENCE, '\t', xal::field_reader::kShortCapacity, "first reference",
     "reference1 ref1 firstref speaker character who"},
    {XAL_ROLE_REFERENCE, '\t', xal::field_reader::kShortCapacity, "second reference",
     "reference2 ref2 secondref about subject"},
    {XAL_ROLE_TEXT, '\n', xal::field_reader::kLongCapacity, "details", "detail text line dialogue dialog", false, true,
     "details text"},
};

inline constexpr XalRecordPart kTalkParts[] = {
    {XAL_PART_WORD, "identifier", 0},
    {XAL_PART_WORD, "first reference", 2, "firstReference"},
    {XAL_PART_WORD, "second reference", 3, "secondReference"},
    {XAL_PART_TEXT, "details", 4},
};

inline constexpr XalTableDescription kTalkDescription{
    .kind = XAL_TABLE_TALK,
    .word = "talk",
    .program = kTalkProgram,
    .recordFile = "xalTalk.dat",
    .sourceFiles = kTalkSourceFiles,
    .classBits = KIND_TALK,
    .fields = kTalkFields,
    .parts = kTalkParts,
    .echoes = false,
};
