// The console lines of the compilers, spelled out byte for byte, so that a
// changed message shows as a failure instead of following the code.
#pragma once

#include <string>

namespace xaltest {

// Holds the expected console lines as constants, each with its line end, so that expected output
// can be built by joining them with +. Being inline, each is one object however many sources
// include it.
inline const std::string kBreak = "break\n";
// The leading newline is part of the message: after kBreak it leaves an empty line between the
// two.
inline const std::string kFailed = "\nFailed\n";
inline const std::string kDidntFail = "\nDidn't fail\n";
inline const std::string kOpenFailed = "Failed to open the file\n";
// The newline right after "memory" keeps this from matching inside kNodeAlloc, which goes on with
// "for the".
inline const std::string kRecordAlloc = "failed to calloc memory\n";
inline const std::string kNameAlloc = "calloc didn't alloc mem for the name.\n";
inline const std::string kDescAlloc = "calloc didn't alloc mem for the desc.\n";
inline const std::string kDetailsAlloc = "calloc didn't alloc mem for the details.\n";
inline const std::string kDataAlloc = "calloc didn't alloc mem for the data.\n";
inline const std::string kFirstLocationAlloc = "calloc didn't alloc mem for the first location.\n";
inline const std::string kFirstAttachedAlloc = "calloc didn't alloc mem for the first attachedto.\n";
inline const std::string kNodeAlloc = "failed to calloc memory for the XalIDUnNode\n";
inline const std::string kBadDeathNumber = "error in file, it wasn't written correctly\n";
inline const std::string kEndedEarly = "the file ended before END OF FILE followed by a tab\n";
// By its wording, 79 characters still fit and 80 do not.
inline const std::string kShortTooLong = "a field is longer than 79 characters\n";
inline const std::string kLongTooLong = "a field is longer than 99998 characters\n";
inline const std::string kUnreadable = "the file could not be read\n";
inline const std::string kOutputOpenFailed = "There was an error in opening the output file.\n";
inline const std::string kOutputWriteFailed = "There was an error in writing the output file.\n";
inline const std::string kRoomNotImplemented = "Room handling functionality not implemented.\n";

}  // namespace xaltest
