// Shared pieces of the hardening tests: the five tables, record bytes and
// console lines spelled out from the record layouts and message texts, small
// source fixtures, and byte comparisons that stay readable for large outputs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace xalhard {

enum class Table { kCharacter, kTalk, kClue, kCommand, kDeath };

inline const Table kAllTables[] = {Table::kCharacter, Table::kTalk, Table::kClue, Table::kCommand, Table::kDeath};

inline std::string tableName(Table t) {
  switch (t) {
    case Table::kCharacter:
      return "character";
    case Table::kTalk:
      return "talk";
    case Table::kClue:
      return "clue";
    case Table::kCommand:
      return "command";
    case Table::kDeath:
      return "death";
  }
  return "?";
}

// Test names and failure reports show the table by its name.
inline void PrintTo(Table t, std::ostream* os) { *os << tableName(t); }

inline std::string compilerOf(Table t) {
  switch (t) {
    case Table::kCharacter:
      return "XalEditCharacter";
    case Table::kTalk:
      return "XalEditTalk";
    case Table::kClue:
      return "XalEditClue";
    case Table::kCommand:
      return "XalEditCommand";
    case Table::kDeath:
      return "XalEditDeath";
  }
  return "?";
}

// Console lines.
inline const std::string kBreak = "break\n";
inline const std::string kFailed = "\nFailed\n";
inline const std::string kDidntFail = "\nDidn't fail\n";
inline const std::string kOpenFailed = "Failed to open the file\n";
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
inline const std::string kShortTooLong = "a field is longer than 79 characters\n";
inline const std::string kLongTooLong = "a field is longer than 99998 characters\n";
inline const std::string kOutputOpenFailed = "There was an error in opening the output file.\n";
inline const std::string kOutputWriteFailed = "There was an error in writing the output file.\n";

inline constexpr uint32_t kCharacterKind = 0x08000000u;
inline constexpr uint32_t kDeathKind = 0x10000000u;

// A 32-bit word as the record file holds it: least significant byte first.
inline std::string le32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFFu);
  return s;
}

inline std::string hex8(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", v);
  return text;
}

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

inline Rec deathRec(uint32_t identifier, const std::string& description) {
  return {le32(identifier) + le32(0) + withNul(description), "", ""};
}

inline Rec talkRec(uint32_t identifier, uint32_t first, uint32_t second, const std::string& details) {
  return {le32(identifier) + le32(first) + le32(second) + withNul(details), "", ""};
}

inline Rec clueRec(uint32_t identifier, uint32_t firstAttached, const std::string& details) {
  return {le32(identifier) + le32(firstAttached) + withNul(details), "", ""};
}

inline Rec commandRec(uint32_t identifier, const std::string& data) {
  return {le32(identifier) + withNul(data), "", ""};
}

// `locations` are the list's items in source order, zeros included. Without
// `lastNodeKnown` (the list's zero items unknown), every next link is ADDR.
inline Rec characterRec(uint32_t identifier, const std::string& name, const std::string& description,
                        const std::vector<uint32_t>& locations, bool lastNodeKnown = true) {
  Rec r;
  r.bytes = le32(identifier) + withNul(name) + withNul(description);
  r.parserEcho = "0x" + hex8(identifier) + "\n" + name + "\n" + description + "\n";
  r.writerEcho = "\n[" + hex8(identifier) + "]\n" + withNul(name) + "\n" + withNul(description) + "\n";
  for (size_t i = 0; i < locations.size(); ++i) {
    if (locations[i] == 0) continue;
    r.bytes += le32(locations[i]);
    r.parserEcho += " - " + hex8(locations[i]) + "\n";
    const bool last = lastNodeKnown && i + 1 == locations.size();
    r.writerEcho += "ADDR={" + hex8(locations[i]) + "," + (last ? "00000000" : "ADDR") + "}\n";
  }
  r.bytes += le32(0);
  r.parserEcho += " - (NULL)\n";
  r.writerEcho += "00000000//\n";
  return r;
}

inline std::string bytesOf(const std::vector<Rec>& recs, size_t count) {
  std::string s;
  for (size_t i = 0; i < count && i < recs.size(); ++i) s += recs[i].bytes;
  return s;
}

inline std::string parserEchoOf(const std::vector<Rec>& recs, size_t count) {
  std::string s;
  for (size_t i = 0; i < count && i < recs.size(); ++i) s += recs[i].parserEcho;
  return s;
}

inline std::string writerEchoOf(const std::vector<Rec>& recs, size_t count) {
  std::string s;
  for (size_t i = 0; i < count && i < recs.size(); ++i) s += recs[i].writerEcho;
  return s;
}

// Expected console and record file of a whole run.
struct Outcome {
  std::string console;
  std::string records;
};

// The parse ran to its end: the parser's echoes with `parserTail` after them
// (normally "break\n"), the verdict, then the writer's echoes.
inline Outcome succeeded(const std::vector<Rec>& recs, const std::string& parserTail = kBreak) {
  const size_t n = recs.size();
  return {parserEchoOf(recs, n) + parserTail + kDidntFail + writerEchoOf(recs, n), bytesOf(recs, n)};
}

// The parse failed with `message` after the records in `done` were complete.
inline Outcome failedWith(const std::vector<Rec>& done, const std::string& message) {
  const size_t n = done.size();
  return {parserEchoOf(done, n) + message + kFailed + writerEchoOf(done, n), bytesOf(done, n)};
}

// Length of the run of upper-case hex digits at `at`.
inline size_t hexRun(const std::string& s, size_t at) {
  size_t n = 0;
  while (at + n < s.size() && ((s[at + n] >= '0' && s[at + n] <= '9') || (s[at + n] >= 'A' && s[at + n] <= 'F'))) ++n;
  return n;
}

// A location line of the character writer's echo, "%08X={%08X,%08X}" with
// addresses of 8 to 16 digits: gives the identifier and the next link.
inline bool isLocationLine(const std::string& line, std::string* identifier, std::string* next) {
  const size_t a = hexRun(line, 0);
  if (a < 8 || a > 16 || line.compare(a, 2, "={") != 0) return false;
  const size_t i = hexRun(line, a + 2);
  if (i != 8 || line.compare(a + 2 + i, 1, ",") != 0) return false;
  const size_t n = hexRun(line, a + 3 + i);
  if (n < 8 || n > 16 || line.size() != a + 4 + i + n || line.back() != '}') return false;
  *identifier = line.substr(a + 2, i);
  *next = line.substr(a + 3 + i, n);
  return true;
}

// The character writer echoes node addresses, whose values change from run to
// run: a location line's address fields become ADDR, except a zero next link.
// With `everyAddress`, a zero next link becomes ADDR as well.
inline std::string maskAddresses(const std::string& console, bool everyAddress = false) {
  std::string out;
  size_t start = 0;
  for (;;) {
    size_t end = console.find('\n', start);
    const bool lastPiece = end == std::string::npos;
    if (lastPiece) end = console.size();
    std::string line = console.substr(start, end - start);
    std::string identifier, next;
    if (isLocationLine(line, &identifier, &next)) {
      const bool zeroNext = next.find_first_not_of('0') == std::string::npos;
      line = "ADDR={" + identifier + "," + (zeroNext && !everyAddress ? "00000000" : "ADDR") + "}";
    }
    out += line;
    if (lastPiece) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

// Byte-exact comparison that shows where two large texts part, not all of them.
inline testing::AssertionResult sameBytes(const std::string& expected, const std::string& actual) {
  if (expected == actual) return testing::AssertionSuccess();
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  auto window = [at](const std::string& s) {
    const size_t from = at > 24 ? at - 24 : 0;
    std::string shown;
    char hex[8];
    for (size_t i = from; i < s.size() && i < at + 40; ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c >= 0x20 && c < 0x7F && c != '\\') {
        shown += static_cast<char>(c);
      } else {
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        shown += hex;
      }
    }
    return shown;
  };
  return testing::AssertionFailure() << "sizes " << expected.size() << " (expected) and " << actual.size()
                                     << " (actual), first difference at byte " << at << "\n  expected: ..."
                                     << window(expected) << "\n  actual:   ..." << window(actual);
}

// A small source of each table with a few records, lists included, that ends
// at its sentinel; what the parser prints on success besides its echoes.
struct Fixture {
  std::string source;
  std::vector<Rec> records;
  std::string parserTail;  // printed after the last echo, before the verdict
};

inline Fixture smallFixture(Table t) {
  switch (t) {
    case Table::kCharacter:
      return {
          "ALAQUA\tAla\tabc\t5,6,\n"
          "7\tBo\tline one\nline two\t0,anoki,\n"
          "END OF FILE\t",
          {characterRec(0x08000001u, "Ala", "abc", {5, 6}),
           characterRec(7, "Bo", "line one\nline two", {0, 0x08000003u})},
          kBreak};
    case Table::kTalk:
      return {
          "HELLO\t2\tALAQUA\t7\tabc\n"
          "5\tgoodbye\t0\tsecond\tline\n"
          "END OF FILE\t",
          {talkRec(0x80030002u, 0x08000001u, 7, "abc"), talkRec(5, 0x80040000u, 0, "second\tline")},
          kBreak};
    case Table::kClue:
      // The third line's list ends at the sentinel item: the details then begin
      // right after the comma that follows it, with the tab.
      return {
          "PERPITEM\t3\t0,ALAQUA,5,\tfirst clue\n"
          "12\tFIALA,\tsecond\twith tab\n"
          "13\t4,END OF FILE,\tthird\n"
          "END OF FILE\t",
          {clueRec(0x20010003u, 0x08000001u, "first clue"), clueRec(12, 0x08000005u, "second\twith tab"),
           clueRec(13, 4, "\tthird")},
          kBreak + kBreak};
    case Table::kCommand:
      return {
          "LOOK\tlook around\n"
          "go\tgo, now\n"
          "END OF FILE\t",
          {commandRec(0x40000008u, "look around"), commandRec(0x40000001u, "go, now")},
          kBreak};
    case Table::kDeath:
      return {
          "3\tfell down a well\n"
          "12\tabc\n"
          "END OF FILE\t",
          {deathRec(kDeathKind + 3, "fell down a well"), deathRec(kDeathKind + 12, "abc")},
          kBreak};
  }
  return {};
}

// A fixture whose record file holds at least `bytes` bytes: records with long
// texts (`perRecord` characters each), so writing them can run out of room.
inline Fixture largeFixture(Table t, size_t bytes, size_t perRecord) {
  Fixture f;
  f.parserTail = kBreak;
  for (uint32_t n = 1; bytesOf(f.records, f.records.size()).size() < bytes; ++n) {
    const std::string text(perRecord, static_cast<char>('a' + n % 26));
    const std::string num = std::to_string(n);
    switch (t) {
      case Table::kCharacter:
        f.source += num + "\tN" + num + "\t" + text + "\t" + num + ",\n";
        f.records.push_back(characterRec(n, "N" + num, text, {n}));
        break;
      case Table::kTalk:
        f.source += num + "\t1\t2\t" + text + "\n";
        f.records.push_back(talkRec(n, 1, 2, text));
        break;
      case Table::kClue:
        f.source += num + "\t9,\t" + text + "\n";
        f.records.push_back(clueRec(n, 9, text));
        break;
      case Table::kCommand:
        f.source += num + "\t" + text + "\n";
        f.records.push_back(commandRec(n, text));
        break;
      case Table::kDeath:
        f.source += num + "\t" + text + "\n";
        f.records.push_back(deathRec(kDeathKind + n, text));
        break;
    }
  }
  f.source += "END OF FILE\t";
  return f;
}

inline std::string caseName(std::string name) {
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

}  // namespace xalhard
