// Expected records and their echoes, and the record cutter.
#include "tests/support/records.h"

#include <cstdio>

namespace xaltest {

// Builds the bytes and echoes expected of a record and cuts a record file back into the same form.
// The builders join little-endian words with NUL-terminated texts. The cutter reads fields through
// a reader whose offset moves forward from record to record, then passes the values to those same
// builders, so a cut record compares directly with one spelled out in a test.
std::string le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFFu);
  return s;
}

// Eight digits and the NUL take 9 of the 16 bytes, so nothing is cut off: 0x1F gives "0000001F".
std::string hex8(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", v);
  return text;
}

// The second word is fixed at 0, and cutOne refuses a death record where it is not. "abc" gives 4
// + 4 + 4 = 12 bytes.
Rec deathRec(uint32_t identifier, const std::string& description) {
  return {le32(identifier) + le32(0) + withNul(description), "", ""};
}

Rec talkRec(uint32_t identifier, uint32_t first, uint32_t second, const std::string& details) {
  return {le32(identifier) + le32(first) + le32(second) + withNul(details), "", ""};
}

Rec clueRec(uint32_t identifier, uint32_t firstAttached, const std::string& details) {
  return {le32(identifier) + le32(firstAttached) + withNul(details), "", ""};
}

Rec commandRec(uint32_t identifier, const std::string& data) { return {le32(identifier) + withNul(data), "", ""}; }

Rec characterRec(uint32_t identifier, const std::string& name, const std::string& description,
                 const std::vector<uint32_t>& locations, bool lastNodeKnown) {
  Rec r;
  r.bytes = le32(identifier) + withNul(name) + withNul(description);
  r.parserEcho = "0x" + hex8(identifier) + "\n" + name + "\n" + description + "\n";
  r.writerEcho = "\n[" + hex8(identifier) + "]\n" + withNul(name) + "\n" + withNul(description) + "\n";
  for (size_t i = 0; i < locations.size(); ++i) {
    // A zero word ends the list in the file, so a zero item written out would cut the list short
    // for cutOne; it is left out of all three views.
    if (locations[i] == 0) continue;
    r.bytes += le32(locations[i]);
    r.parserEcho += " - " + hex8(locations[i]) + "\n";
    // Position counts zeros too: in {0, 5} the 5 is last and links to 00000000, while in {5, 0} it
    // still shows ADDR.
    const bool last = lastNodeKnown && i + 1 == locations.size();
    r.writerEcho += "ADDR={" + hex8(locations[i]) + "," + (last ? "00000000" : "ADDR") + "}\n";
  }
  // The end of the list is written even when no location was, so an empty list still takes one
  // zero word.
  r.bytes += le32(0);
  r.parserEcho += " - (NULL)\n";
  r.writerEcho += "00000000//\n";
  return r;
}

// A count beyond the list's size gives every record rather than reading past the end.
std::string bytesOf(const std::vector<Rec>& recs, size_t count) {
  std::string s;
  for (size_t i = 0; i < count && i < recs.size(); ++i) s += recs[i].bytes;
  return s;
}

std::string parserEchoOf(const std::vector<Rec>& recs, size_t count) {
  std::string s;
  for (size_t i = 0; i < count && i < recs.size(); ++i) s += recs[i].parserEcho;
  return s;
}

std::string writerEchoOf(const std::vector<Rec>& recs, size_t count) {
  std::string s;
  for (size_t i = 0; i < count && i < recs.size(); ++i) s += recs[i].writerEcho;
  return s;
}

namespace {

// Reads a record file a word or a text at a time.
class RecordReader {
 public:
  // Keeps a reference, so the file's string must outlive the reader.
  explicit RecordReader(const std::string& file) : file_(file) {}

  // Equality is enough, because word and text never move the offset past the end.
  bool atEnd() const { return at_ == file_.size(); }
  size_t offset() const { return at_; }

  bool word(uint32_t* value) {
    // The offset is at most the size, so this unsigned subtraction cannot wrap.
    if (file_.size() - at_ < 4) return false;
    *value = 0;
    // Starts from the highest byte: 03 00 00 10 becomes 0x10000003. The unsigned cast keeps bytes
    // from 0x80 up from being sign-extended into the higher bits.
    for (int i = 3; i >= 0; --i)
      *value = (*value << 8) | static_cast<unsigned char>(file_[at_ + static_cast<size_t>(i)]);
    at_ += 4;
    return true;
  }

  bool text(size_t longest, std::string* value) {
    // The limit excludes the NUL, so 79 characters pass a limit of 79 and 80 fail. On failure
    // neither the offset nor the value changes.
    const size_t nul = file_.find('\0', at_);
    if (nul == std::string::npos || nul - at_ > longest) return false;
    *value = file_.substr(at_, nul - at_);
    at_ = nul + 1;
    return true;
  }

 private:
  const std::string& file_;
  size_t at_ = 0;
};

constexpr size_t kShortLongest = 79;
constexpr size_t kLongLongest = 99998;

// One record of the table's layout, or false when the bytes do not hold one.
bool cutOne(Table t, RecordReader* in, std::vector<Rec>* recs) {
  uint32_t id = 0, a = 0, b = 0;
  std::string s1, s2;
  if (!in->word(&id)) return false;
  switch (t) {
    case Table::kCharacter: {
      if (!in->text(kShortLongest, &s1) || !in->text(kLongLongest, &s2)) return false;
      std::vector<uint32_t> locations;
      for (;;) {
        if (!in->word(&a)) return false;
        if (a == 0) break;
        locations.push_back(a);
      }
      // The file holds no zero items, so whether one followed the last location in the source is
      // unknown; false leaves every link as ADDR.
      recs->push_back(characterRec(id, s1, s2, locations, false));
      return true;
    }
    case Table::kTalk:
      if (!in->word(&a) || !in->word(&b) || !in->text(kLongLongest, &s1)) return false;
      recs->push_back(talkRec(id, a, b, s1));
      return true;
    case Table::kClue:
      if (!in->word(&a) || !in->text(kLongLongest, &s1)) return false;
      recs->push_back(clueRec(id, a, s1));
      return true;
    case Table::kCommand:
      if (!in->text(kLongLongest, &s1)) return false;
      recs->push_back(commandRec(id, s1));
      return true;
    case Table::kDeath:
      // A death's number is never 0, and its second word always is.
      if (!in->word(&a) || a != 0 || id == kDeathKind || !in->text(kLongLongest, &s1)) return false;
      recs->push_back(deathRec(id, s1));
      return true;
  }
  return false;
}

}  // namespace

// Appends to `recs`, which must start empty for the record number in `why` to be right. Records
// cut before a bad one stay in it, and an empty file succeeds with none.
bool cutRecords(Table t, const std::string& file, std::vector<Rec>* recs, std::string* why) {
  RecordReader in(file);
  while (!in.atEnd()) {
    // Taken before cutting, since cutOne may pass several fields before it fails.
    const size_t start = in.offset();
    if (!cutOne(t, &in, recs)) {
      *why = "record " + std::to_string(recs->size() + 1) + " at byte " + std::to_string(start) +
             " is not a whole record within its limits";
      return false;
    }
  }
  return true;
}

}  // namespace xaltest
