// The checks of single fields, and the state of one check that they share
// with the hearing of the parse.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/xaledit/check/table_hearing.h"

// A quoted text that is a warning only if other columns hold quoted fields too.
struct XalQuotedText {
  uint64_t offset;
  std::string what;
};

struct XalWalk {
  const XalWalkSetup* setup = nullptr;
  XalWalkResult* result = nullptr;
  std::string_view bytes;                            // the table's, for where an entry's lines are
  uint64_t entryOffset = 0;                          // where the entry being read starts
  uint64_t entries = 0;                              // entries begun so far, the current one included
  bool shifted = false;                              // a warning already explains the rest of this entry
  std::unordered_map<uint32_t, uint64_t> firstSeen;  // duplicates: the first entry of each
  bool keepsIdentifiers = true;                      // for duplicates or references across tables
  std::vector<std::string> quotedColumns;            // the columns that held a quoted field, each once
  std::vector<XalQuotedText> quotedTexts;            // at most kMostDiagnostics
  unsigned quotedTextsUnkept = 0;
  // A piece of a table heard on its own: the diagnostics kept before it, as
  // far as they bear on what it may keep, and what its own weighing came to.
  size_t keptBefore = 0;
  size_t mostKept = 0;   // the most of its own diagnostics kept when a warning was weighed
  uint64_t weighed = 0;  // warnings weighed
};

// A field just read: its text (up to its first NUL) and where it starts.
struct XalFieldAt {
  const char* text;
  size_t length;
  uint64_t offset;
};

// How an identifier field is read.
enum XalIdentifierRole : unsigned char {
  XAL_READ_AS_FIRST,      // a line's identifier (rule a)
  XAL_READ_AS_NUMBERED,   // a talk or clue identifier: a number, or a keyword and a sequence number
  XAL_READ_AS_REFERENCE,  // a talk reference
  XAL_READ_AS_LIST_ITEM,  // a location or attached-to item
};

namespace xal::check {

// Whether the warning is on, and not hidden by an entry already out of step:
// worth looking for.
bool passes(const XalWalk* walk, XalWarning name);

// Whether a diagnostic of that warning would be kept, so that its words need
// not be made otherwise. Past the most that are kept it is counted here, and
// the answer is no.
bool wants(XalWalk* walk, XalWarning name);

// Adds a diagnostic unless its warning is off or the entry is shifted already;
// `advance` counts characters, as read, from `offset` to the spot meant.
void report(XalWalk* walk, XalWarning name, uint64_t offset, std::string message, std::string hint = {},
            uint64_t advance = 0);

// The same for a trap that throws the rest of the entry off: later warnings
// of the entry would only repeat it.
void reportShift(XalWalk* walk, XalWarning name, uint64_t offset, std::string message, std::string hint = {},
                 uint64_t advance = 0);

// The identifier a field gives by the identifier-field rule (or the keyword
// part of a numbered identifier), with the traps of the field reported.
uint32_t checkIdentifier(XalWalk* walk, const XalFieldAt& field, XalIdentifierRole role, const char* what);

// The same for a field whose number value is already known.
uint32_t checkIdentifier(XalWalk* walk, const XalFieldAt& field, uint32_t number, XalIdentifierRole role,
                         const char* what);

// A list item or reference written as a bare number with no class bits.
void checkClassBits(XalWalk* walk, uint64_t offset, uint32_t identifier, const char* what, bool bareNumber);

// A field wrapped in double quotes, in the column `what`.
void markQuotedColumn(XalWalk* walk, const char* what);

// A text wrapped in double quotes: a warning at once when its inner quotes
// are doubled, else kept until the walk knows whether other columns hold quotes too.
void noteQuotedText(XalWalk* walk, const XalFieldAt& field, const char* what);

// The kept quoted texts, once the walk is done, when quotes stood in several columns.
void reportQuotedColumns(XalWalk* walk);

// A field read up to a tab that took in a line end: a missing field, or a
// space typed instead of a tab.
void reportAcrossLines(XalWalk* walk, const XalFieldAt& field, const char* what);

// Points the diagnostic added last (if any was added after `before`) at the
// line after `lastLineFeed` in the field, the line it ran into.
void noteRunInto(XalWalk* walk, size_t before, const XalFieldAt& field, size_t lastLineFeed);

// A text read up to a tab whose last line is an identifier or the closing
// line may have run into the next entry: where its last line feed stands, or
// npos. Whether it did shows in the field after it.
size_t runOnLineFeed(const XalFieldAt& field);

// The text ran into the next entry, past the tab missing before the `next` field.
void reportRunOn(XalWalk* walk, const XalFieldAt& field, size_t lastLineFeed, const char* what, const char* next);

// A talk or clue sequence number, read after a keyword.
void checkSequenceNumber(XalWalk* walk, const XalFieldAt& field, bool isSentinel);

// The number that identifies an entry with its table's class bits (a death's),
// already known to be non-zero; `what` is what messages call it.
void checkClassNumber(XalWalk* walk, const XalFieldAt& field, uint32_t value, const char* what);

// The table's word, as messages name its lines: "character" in "a character line".
std::string kindWord(const XalWalk* walk);

// A field holding line ends of a carriage return alone: true when it is reported.
bool checkCarriageReturns(XalWalk* walk, const XalFieldAt& field, const char* what);

// A text field; `endsLine` when a line feed ends it, so a tab in it is an extra field.
void checkText(XalWalk* walk, const XalFieldAt& field, const char* what, bool endsLine);

// A list item whose number is followed by a space and more: only the number is stored.
void checkItemWords(XalWalk* walk, const XalFieldAt& item, const char* what);

// Why the first field of a line is not what it should be, for an error's hint.
std::string firstFieldHint(const XalFieldAt& field, uint64_t entries);

}  // namespace xal::check
