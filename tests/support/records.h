// Records as the tests expect them, spelled out from the record layouts: the
// bytes in the record file and the console lines that echo them; and the
// record cutter, which reads a record file back into records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/tables.h"

namespace xaltest {

// A 32-bit word as the record file holds it: least significant byte first.
std::string le32(uint32_t v);
std::string hex8(uint32_t v);
// A text with its terminating NUL, as the record file and the writer's echo hold it.
inline std::string withNul(const std::string& s) { return s + std::string(1, '\0'); }

// One record as three views: its bytes in the record file, the parser's echo
// (character table only) and the writer's echo (character table only, node
// addresses shown as ADDR, a zero next link as 00000000).
struct Rec {
  std::string bytes;
  std::string parserEcho;
  std::string writerEcho;
};

Rec deathRec(uint32_t identifier, const std::string& description);
Rec talkRec(uint32_t identifier, uint32_t first, uint32_t second, const std::string& details);
Rec clueRec(uint32_t identifier, uint32_t firstAttached, const std::string& details);
Rec commandRec(uint32_t identifier, const std::string& data);
// `locations` are the list's items in source order, zeros included. Without
// `lastNodeKnown` (the list's zero items unknown), every next link is ADDR.
Rec characterRec(uint32_t identifier, const std::string& name, const std::string& description,
                 const std::vector<uint32_t>& locations, bool lastNodeKnown = true);

// The smallest talk table with a keyword, its sequence number and both
// references, and the record file its compiler writes for it.
inline const std::string kOneTalkSource = "HELLO\t2\tALAQUA\t67108871\tabc\nEND OF FILE\t";
inline const std::string kOneTalkRecords = talkRec(0x80030002u, 0x08000001u, 0x04000007u, "abc").bytes;

// The first `count` records' views, back to back.
std::string bytesOf(const std::vector<Rec>& recs, size_t count);
std::string parserEchoOf(const std::vector<Rec>& recs, size_t count);
std::string writerEchoOf(const std::vector<Rec>& recs, size_t count);

// Cuts a record file into the table's records, every next link of the
// character echo left as ADDR. False, with the reason, when the file does not
// end with a whole record or a text breaks its field's limit.
bool cutRecords(Table t, const std::string& file, std::vector<Rec>* recs, std::string* why);

}  // namespace xaltest
