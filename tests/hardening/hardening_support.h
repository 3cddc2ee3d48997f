// Shared pieces of the hardening tests: expected outcomes of whole runs and
// small and large source fixtures of each table, built from the test support's
// table list, messages and records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/address_mask.h"
#include "tests/support/messages.h"
#include "tests/support/records.h"
#include "tests/support/same_bytes.h"
#include "tests/support/tables.h"

namespace xalhard {

using namespace xaltest;  // the hardening tests are written against the whole test support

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

}  // namespace xalhard
