// Every line the compilers print, in one place, worded as designers see them.
#pragma once

#include <string_view>

#include "core/field_reader.h"
#include "core/out_stream.h"

namespace xal::messages {

// Printed by the list reader when an item is the sentinel; the list then returns true, so this
// line marks no failure.
inline constexpr std::string_view kBreak = "break\n";
inline constexpr std::string_view kOpenFailed = "Failed to open the file\n";
inline constexpr std::string_view kRecordAlloc = "failed to calloc memory\n";
inline constexpr std::string_view kNameAlloc = "calloc didn't alloc mem for the name.\n";
inline constexpr std::string_view kDescAlloc = "calloc didn't alloc mem for the desc.\n";
inline constexpr std::string_view kDetailsAlloc = "calloc didn't alloc mem for the details.\n";
inline constexpr std::string_view kDataAlloc = "calloc didn't alloc mem for the data.\n";
inline constexpr std::string_view kFirstLocationAlloc = "calloc didn't alloc mem for the first location.\n";
inline constexpr std::string_view kFirstAttachedAlloc = "calloc didn't alloc mem for the first attachedto.\n";
// The list reader takes a node before it reads the item, so at this message the source still
// stands at that item.
inline constexpr std::string_view kListNodeAlloc = "failed to calloc memory for the XalIDUnNode\n";
inline constexpr std::string_view kBadDeathNumber = "error in file, it wasn't written correctly\n";
inline constexpr std::string_view kCloseFailed =
    "damn file wouldn't close";  // no line feed: the verdict starts with one
// Also printed when a list's input ends right after an item's comma, where neither another item
// nor the end character follows.
inline constexpr std::string_view kEndedEarly = "the file ended before END OF FILE followed by a tab\n";
// Chosen over kEndedEarly when the source's failed flag is set; either way the reader got no more
// bytes.
inline constexpr std::string_view kUnreadable = "the file could not be read\n";
// The leading line feed ends an open line such as kCloseFailed; after a finished line it leaves a
// blank one.
inline constexpr std::string_view kFailed = "\nFailed\n";
inline constexpr std::string_view kDidntFail = "\nDidn't fail\n";
inline constexpr std::string_view kOutputOpenFailed = "There was an error in opening the output file.\n";
inline constexpr std::string_view kOutputWriteFailed = "There was an error in writing the output file.\n";
inline constexpr std::string_view kRoom = "Room handling functionality not implemented.\n";

// The one line that explains why a field could not be read.
void fieldFailure(XalOut* console, XalFieldResult result, const XalField* field);

}  // namespace xal::messages
