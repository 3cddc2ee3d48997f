// The table model (what a run of each compiler must print and write for a
// source) and the checks that hold a real run against it.
#include "fuzz/table_check.h"

#include "core/identifier.h"
#include "core/keyword_table.h"
#include "fuzz/harness.h"
#include "fuzz/source_model.h"

namespace xal::fuzz {

namespace {

// ---- bytes and console text ----

void appendWord(std::string* out, uint32_t value) {
  // The low byte goes out first, so 0x40000001 becomes 01 00 00 40; wordAt puts the bytes together
  // in the same order.
  for (int shift = 0; shift < 32; shift += 8) *out += static_cast<char>((value >> shift) & 0xFFu);
}

// The closing NUL is what cutRecords searches for to find where a text ends, so even an empty text
// takes one byte.
void appendText(std::string* out, std::string_view text) {
  out->append(text);
  *out += '\0';
}

// Digits are filled from the right and the string starts as zeros, so small values keep their
// leading zeros: 0x1A gives "0000001A".
std::string hex8(uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, value >>= 4) out[static_cast<size_t>(i)] = kDigits[value & 0xFu];
  return out;
}

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// The search resumes one byte after each hit, so overlapping hits count too: "aa" occurs twice in
// "aaa".
size_t countOf(std::string_view haystack, std::string_view needle) {
  size_t count = 0;
  for (size_t at = haystack.find(needle); at != std::string_view::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

// ---- the record layouts ----

enum class Part { kWord, kText, kLocations };

// The parts must stand in the order in which the model's method for the table appends them,
// because cutRecords walks this list to cut the compiler's real output.
std::vector<Part> layoutOf(Table table) {
  switch (table) {
    case Table::kDeath:
    case Table::kClue:
      // Both records are two words and a text, but the second word differs: a death record holds 0
      // there, a clue record the first attached-to identifier.
      return {Part::kWord, Part::kWord, Part::kText};
    case Table::kTalk:
      return {Part::kWord, Part::kWord, Part::kWord, Part::kText};
    case Table::kCommand:
      return {Part::kWord, Part::kText};
    case Table::kCharacter:
      return {Part::kWord, Part::kText, Part::kText, Part::kLocations};
  }
  return {};
}

// The caller must make sure that four bytes remain at `at`. The step through unsigned char stops
// sign extension: where char is signed, a byte 0x80 would otherwise widen to 0xFFFFFF80 and set
// the bits of the higher bytes.
uint32_t wordAt(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

// ---- the model of a run ----

enum class Step { kGoOn, kEnd, kFail };

// Each table method builds one record in a separate string and appends to it only after its last
// read and allocation have succeeded. The caller adds the string to `records` on kGoOn, so an
// unfinished record leaves no bytes behind.
struct Model {
  ModelRun run;
  ConsolePattern console;
  std::string records;
  std::vector<LaidOutRecord> characters;  // for the writer's echo

  // Console text goes through `run.console` (the list model prints there too)
  // and is moved into the pattern before every address.
  void flushConsole() {
    // The text is handed over once and then cleared; without the clear, a later flush would expect
    // it a second time.
    console.literal(run.console);
    run.console.clear();
  }

  // A sentinel becomes kEnd without any console text, since whether "break" is printed depends on
  // which field held it. Other failures add their message here, so callers only pass kFail on.
  // `text` is set whatever the status.
  Step readField(size_t capacity, char delimiter, std::string* text) {
    FieldRead read = run.readField(capacity, delimiter);
    *text = std::move(read.text);
    if (read.status == FieldStatus::kOk) return Step::kGoOn;
    if (read.status == FieldStatus::kSentinel) return Step::kEnd;
    run.console += fieldFailureLine(read.status, capacity);
    return Step::kFail;
  }

  // Calls must stand in the same order as the compiler's allocations, because failAt names the
  // failing one by its place in that order. Moving a call past another one, or past a field read,
  // changes the expected message.
  Step allocate(std::string_view failureLine) {
    if (run.allocate()) return Step::kGoOn;
    run.console += failureLine;
    return Step::kFail;
  }

  // Number value, else keyword plus the number value of one more field.
  Step numberedIdentifier(std::string* field, uint32_t* identifier) {
    *identifier = xal::identifier::numberValue(field->c_str());
    // A non-zero number is the whole identifier, and no sequence field is read. Only a field with
    // the number value 0 is taken as a keyword and uses up one more tab-delimited field.
    if (*identifier != 0) return Step::kGoOn;
    *identifier = fnXalEditGetID(field->data());
    std::string sequence;
    // Only kFail stops here. A sentinel in the sequence field does not end the table: the text
    // that came with it is still converted and added.
    if (readField(kShortCapacity, '\t', &sequence) == Step::kFail) return Step::kFail;
    *identifier += xal::identifier::numberValue(sequence.c_str());
    return Step::kGoOn;
  }

  Step death(std::string* first, std::string* bytes) {
    const uint32_t number = xal::identifier::numberValue(first->c_str());
    // The number is tested before the description is read, so this failure comes before any
    // message or allocation of the later steps.
    if (number == 0) {
      run.console += line::kBadDeathNumber;
      return Step::kFail;
    }
    std::string description;
    Step s = readField(kLongCapacity, '\n', &description);
    // A sentinel in the description skips the allocation and returns kEnd, which ends the table as
    // a success but without a "break" line.
    if (s == Step::kGoOn) s = allocate(line::kDescAlloc);
    if (s != Step::kGoOn) return s;
    // The number is added to the class value, so number 3 is stored as KIND_DEATH + 3.
    // checkDeathRecords relies on this when it takes a bare KIND_DEATH for number 0.
    appendWord(bytes, KIND_DEATH + number);
    appendWord(bytes, 0);
    appendText(bytes, description);
    return s;
  }

  // Unlike a death number, the identifier is not tested for 0; whatever fromField gives is
  // written.
  Step command(std::string* first, std::string* bytes) {
    const uint32_t identifier = xal::identifier::fromField(first->data());
    std::string data;
    Step s = readField(kLongCapacity, '\n', &data);
    if (s == Step::kGoOn) s = allocate(line::kDataAlloc);
    if (s != Step::kGoOn) return s;
    appendWord(bytes, identifier);
    appendText(bytes, data);
    return s;
  }

  Step talk(std::string* first, std::string* bytes) {
    uint32_t identifier = 0;
    uint32_t references[2] = {0, 0};
    std::string field;
    std::string details;
    Step s = numberedIdentifier(first, &identifier);
    // Once `s` leaves kGoOn, the remaining steps are skipped and the first reason reaches the
    // caller unchanged. `field` is reused, so each reference must be converted before the next
    // read.
    for (uint32_t& reference : references) {
      if (s == Step::kGoOn) s = readField(kShortCapacity, '\t', &field);
      if (s == Step::kGoOn) reference = xal::identifier::fromField(field.data());
    }
    if (s == Step::kGoOn) s = readField(kLongCapacity, '\n', &details);
    if (s == Step::kGoOn) s = allocate(line::kDetailsAlloc);
    if (s != Step::kGoOn) return s;
    appendWord(bytes, identifier);
    appendWord(bytes, references[0]);
    appendWord(bytes, references[1]);
    appendText(bytes, details);
    return s;
  }

  // The clue record's second word holds the first non-zero attached-to identifier.
  Step clue(std::string* first, std::string* bytes) {
    uint32_t identifier = 0;
    std::vector<uint32_t> attached;
    std::string details;
    Step s = numberedIdentifier(first, &identifier);
    // This allocation comes before the list is read, so when it fails, its message is expected
    // even if the list itself is malformed.
    if (s == Step::kGoOn) s = allocate(line::kFirstAttachedAlloc);
    // readList reports only success or failure, so a list can fail the run but cannot end the
    // table. It shares `run`, and its console text lands between that of the steps around it.
    if (s == Step::kGoOn && !readList(&run, '\t', &attached)) s = Step::kFail;
    if (s == Step::kGoOn) s = readField(kLongCapacity, '\n', &details);
    if (s == Step::kGoOn) s = allocate(line::kDetailsAlloc);
    if (s != Step::kGoOn) return s;
    // Zeros are passed over: a list of 0, 5, 7 stores 5. An empty list, or one of zeros only,
    // stores 0.
    uint32_t firstAttached = 0;
    for (uint32_t id : attached) {
      if (id != 0) {
        firstAttached = id;
        break;
      }
    }
    appendWord(bytes, identifier);
    appendWord(bytes, firstAttached);
    appendText(bytes, details);
    return s;
  }

  Step character(std::string* first, std::string* bytes) {
    LaidOutRecord record;
    const uint32_t identifier = xal::identifier::fromField(first->data());
    std::string name;
    std::string description;
    std::vector<uint32_t> locations;
    Step s = readField(kShortCapacity, '\t', &name);
    if (s == Step::kGoOn) s = allocate(line::kNameAlloc);
    if (s == Step::kGoOn) s = readField(kLongCapacity, '\t', &description);
    if (s == Step::kGoOn) s = allocate(line::kDescAlloc);
    // The first location's allocation follows the description's directly, before any location is
    // read. Swapping the two would change which message a given failAt produces.
    if (s == Step::kGoOn) s = allocate(line::kFirstLocationAlloc);
    if (s == Step::kGoOn && !readList(&run, '\n', &locations)) s = Step::kFail;
    if (s != Step::kGoOn) return s;
    record.words.push_back(identifier);
    record.texts = {name, description};
    // The echo starts only after the whole record has been read, so a record that fails midway
    // adds its failure message but no name or description.
    run.console += "0x" + hex8(identifier) + "\n" + name + "\n" + description + "\n";
    appendWord(bytes, identifier);
    appendText(bytes, name);
    appendText(bytes, description);
    for (uint32_t location : locations) {
      // A zero word closes the list in the record file, so a zero location must be dropped or it
      // would cut the list short. Locations 5, 0, 7 are written as 5, 7, 0.
      if (location == 0) continue;
      record.locations.push_back(location);
      run.console += " - " + hex8(location) + "\n";
      appendWord(bytes, location);
    }
    // The end mark and the zero word are added even when there are no locations.
    run.console += " - (NULL)\n";
    appendWord(bytes, 0);
    // The record is kept because the writer's echo comes after the verdict, when all the records
    // have been read.
    characters.push_back(std::move(record));
    return s;
  }

  Step entry(Table table, std::string* first, std::string* bytes) {
    switch (table) {
      case Table::kDeath:
        return death(first, bytes);
      case Table::kCharacter:
        return character(first, bytes);
      case Table::kTalk:
        return talk(first, bytes);
      case Table::kClue:
        return clue(first, bytes);
      case Table::kCommand:
        return command(first, bytes);
    }
    return Step::kFail;
  }
};

// The character writer echoes each record again, node addresses included.
void writerEcho(const std::vector<LaidOutRecord>& records, ConsolePattern* console) {
  // `text` gathers literal text until the next address is due. Each location gives an address,
  // "={", its eight digits, a comma, a second address and "}"; the last "}" is emitted together
  // with the closing zero line.
  for (const LaidOutRecord& r : records) {
    std::string text = "\n[" + hex8(r.words[0]) + "]\n";
    for (const std::string& t : r.texts) {
      text += t;
      // The explicit length keeps the NUL. Appended as a plain C string, "\0\n" would end at once
      // and add nothing.
      text += std::string_view("\0\n", 2);
    }
    for (uint32_t location : r.locations) {
      console->literal(text);
      console->address();
      console->literal("={" + hex8(location) + ",");
      console->address();
      text = "}\n";
    }
    console->literal(text + "00000000//\n");
  }
}

struct Expected {
  bool recordFileWritten = true;
  std::string records;
  ConsolePattern console;
};

Expected modelTable(Table table, const TableInput& input) {
  Model m;
  m.run.text = sourceText(input.source);
  m.run.failAt = input.failAt;
  Expected expected;
  // The head record takes the first allocation, so failAt 1 stops the run here, before any record
  // file exists. Later failures still leave a file, which may be empty.
  if (!m.run.allocate()) {  // the head record
    m.console.literal(std::string(line::kRecordAlloc) + std::string(line::kFailed));
    expected.recordFileWritten = false;
    expected.console = std::move(m.console);
    return expected;
  }
  bool succeeded = false;
  for (;;) {
    // Every turn allocates its record before reading the first field, including the turn that only
    // finds the end. With failAt 2 the run therefore fails with no field read and no record
    // written.
    if (m.allocate(line::kRecordAlloc) == Step::kFail) break;
    std::string first;
    Step s = m.readField(kShortCapacity, '\t', &first);
    // Only a sentinel in an entry's first field prints "break" here; one met later, inside entry,
    // ends the table silently.
    if (s == Step::kEnd) m.run.console += line::kBreak;
    std::string bytes;
    if (s == Step::kGoOn) s = m.entry(table, &first, &bytes);
    if (s != Step::kGoOn) {
      // kEnd counts as success whichever field ended the table; kFail is the other way out.
      succeeded = s == Step::kEnd;
      break;
    }
    // Records finished earlier stay even if a later one fails: a run that fails in its third
    // record must still write the first two.
    m.records += bytes;
  }
  m.run.console += succeeded ? line::kDidntFail : line::kFailed;
  m.flushConsole();
  // The echo follows the verdict in failed runs as well as successful ones; findCharacterVerdict
  // depends on this order.
  if (table == Table::kCharacter) writerEcho(m.characters, &m.console);
  expected.records = std::move(m.records);
  expected.console = std::move(m.console);
  return expected;
}

// ---- the checks ----

[[noreturn]] void failRun(Table table, const TableInput& input, std::string_view what, std::string details) {
  std::string context = std::string(tableName(table)) + " run";
  if (input.failAt != 0) context += " with allocation " + std::to_string(input.failAt) + " failing";
  if (input.recordOverSource) context += " with the record file written over the source file";
  context += "\nsource:\n" + hexDump(input.source);
  fail(std::string(what) + " (" + std::string(tableName(table)) + ")", details + "\n" + context);
}

// The verdict's place in the console, and which verdict it is.
struct Verdict {
  size_t at = std::string_view::npos;
  bool failed = false;
};

// The compilers other than the character one print nothing but "break\n",
// one failure line and the verdict.
Verdict findPlainVerdict(Table table, const TableInput& input, std::string_view console) {
  const size_t failed = countOf(console, line::kFailed);
  const size_t didntFail = countOf(console, line::kDidntFail);
  // Both verdicts are counted together, so a console that shows one of each is refused just like
  // one that shows none.
  if (failed + didntFail != 1) {
    failRun(table, input, "the console does not show exactly one verdict",
            std::to_string(failed + didntFail) + " verdicts\nconsole:\n" + hexDump(console));
  }
  const std::string_view verdict = failed == 1 ? line::kFailed : line::kDidntFail;
  // The count says nothing about position, so this makes sure that no text follows the verdict.
  // `at` can then be worked out from the end of the console.
  if (console.size() < verdict.size() || console.substr(console.size() - verdict.size()) != verdict) {
    failRun(table, input, "the verdict is not the console's last line", "console:\n" + hexDump(console));
  }
  return {console.size() - verdict.size(), failed == 1};
}

// The character compiler echoes texts that may hold anything, so its verdict
// is the one that the writer's echo of the record file follows.
Verdict findCharacterVerdict(const TableInput& input, std::string_view console,
                             const std::vector<LaidOutRecord>& records) {
  // The echo is built from the records cut from the real file, not from the model's, so the
  // verdict can be located before the two are compared.
  ConsolePattern echo;
  writerEcho(records, &echo);
  // The scan runs backwards and the condition tests before it decrements, so offset 0 is tried and
  // an empty console skips the loop.
  for (size_t at = console.size(); at-- > 0;) {
    for (std::string_view verdict : {line::kFailed, line::kDidntFail}) {
      if (console.substr(at, verdict.size()) != verdict) continue;
      // A name or description may itself contain a verdict's text. Such a hit is passed over,
      // because the rest of the console must match the echo to its last byte.
      if (echo.mismatch(console.substr(at + verdict.size())).empty()) return {at, verdict == line::kFailed};
    }
  }
  failRun(Table::kCharacter, input, "the console does not end with one verdict and the writer's echo of the records",
          "console:\n" + hexDump(console));
}

void checkFailureLine(Table table, const TableInput& input, std::string_view beforeVerdict) {
  if (beforeVerdict.empty() || beforeVerdict.back() != '\n') {
    failRun(table, input, "no failure line before the verdict \"Failed\"", "console:\n" + hexDump(beforeVerdict));
  }
  // Starting two bytes before the end skips the line's own newline. In "a\nb\n" the search starts
  // at offset 2 and finds the newline at 1, which leaves "b\n" as the last line.
  const size_t start = beforeVerdict.rfind('\n', beforeVerdict.size() - 2);
  const std::string_view last = beforeVerdict.substr(start == std::string_view::npos ? 0 : start + 1);
  if (!line::isFailureLine(last)) {
    failRun(table, input, "the line before the verdict \"Failed\" is no known failure message",
            "line:\n" + hexDump(last));
  }
}

void checkBreakLines(Table table, const TableInput& input, std::string_view beforeVerdict, bool failed,
                     size_t recordCount) {
  size_t breaks = 0;
  // Only breaks at the front are removed; the tests below look at what remains.
  while (beforeVerdict.substr(0, line::kBreak.size()) == line::kBreak) {
    beforeVerdict.remove_prefix(line::kBreak.size());
    ++breaks;
  }
  // Only a list's sentinel item prints "break\n" without ending the table.
  const size_t allowed = table == Table::kClue ? recordCount + 1 : 1;
  // A clue table with two whole records may show three breaks: one from each record's list, and
  // one from the table's end or from the list of a record that then failed.
  if (breaks > allowed) {
    failRun(table, input, "more \"break\" lines than the table allows", std::to_string(breaks) + " of them");
  }
  if (!failed && !beforeVerdict.empty()) {
    failRun(table, input, "unexpected console text before the verdict", hexDump(beforeVerdict));
  }
  // The whole remainder must be a failure line, whereas checkFailureLine looks only at the last
  // line and would accept extra text before it.
  if (failed && !line::isFailureLine(beforeVerdict)) {
    failRun(table, input, "a failed run did not print exactly one failure line before the verdict",
            hexDump(beforeVerdict));
  }
  // Outside clue tables "break" means that the table ended well, so it cannot go with a failure. A
  // clue's list may print it before a later step fails.
  if (failed && table != Table::kClue && breaks != 0) {
    failRun(table, input, "a failed run printed \"break\"", hexDump(beforeVerdict));
  }
}

void checkDeathRecords(const TableInput& input, const std::vector<LaidOutRecord>& records) {
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].words[0] == KIND_DEATH) {
      failRun(Table::kDeath, input, "a death record has the number 0", "record " + std::to_string(i));
    }
    if (records[i].words[1] != 0) {
      failRun(Table::kDeath, input, "a death record's second word is not 0", "record " + std::to_string(i));
    }
  }
}

}  // namespace

void ConsolePattern::literal(std::string_view text) {
  if (text.empty()) return;
  // Neighbouring literals are merged, so a piece holds all the text up to the next address and a
  // difference is reported against that whole stretch.
  if (!pieces_.empty() && !pieces_.back().address) {
    pieces_.back().text.append(text);
  } else {
    pieces_.push_back({false, std::string(text)});
  }
}

void ConsolePattern::address() { pieces_.push_back({true, {}}); }

std::string ConsolePattern::mismatch(std::string_view actual) const {
  size_t at = 0;
  for (const Piece& piece : pieces_) {
    if (piece.address) {
      // Digits are taken greedily, up to 16, so the literal after an address must not begin with
      // an upper-case hex digit. In the writer's echo it begins with "=" or "}".
      size_t digits = 0;
      while (digits < 16 && at + digits < actual.size() && isUpperHex(actual[at + digits])) ++digits;
      // Seven digits are refused and twelve accepted.
      if (digits < 8) {
        return "an address of 8 to 16 hex digits was expected at console offset " + std::to_string(at) + ":\n" +
               hexDump(actual.substr(at, 64));
      }
      at += digits;
      continue;
    }
    // `at` moves only past bytes that were matched, so it cannot exceed the console's size and
    // substr stays in range. A console that ends early gives a shorter piece, which compares
    // unequal.
    if (actual.substr(at, piece.text.size()) != piece.text) {
      return "the console differs from console offset " + std::to_string(at) + "\n" +
             describeDifference(piece.text, actual.substr(at, piece.text.size() + 32));
    }
    at += piece.text.size();
  }
  // Matching every piece is not enough: text left over after the last one is a difference too.
  if (at != actual.size()) {
    return "the console holds " + std::to_string(actual.size() - at) + " bytes more than expected:\n" +
           hexDump(actual.substr(at));
  }
  return {};
}

// On false, `records` still holds the records cut before the broken one.
bool cutRecords(Table table, std::string_view bytes, std::vector<LaidOutRecord>* records, std::string* why) {
  const std::vector<Part> layout = layoutOf(table);
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t start = at;
    LaidOutRecord record;
    for (Part part : layout) {
      if (part == Part::kText) {
        // The search may run into the bytes of the following records; a missing NUL is noticed
        // only when none is left in the file.
        const size_t nul = bytes.find('\0', at);
        if (nul == std::string_view::npos) {
          *why = "the record at offset " + std::to_string(start) + " has a text without its NUL";
          return false;
        }
        record.texts.emplace_back(bytes.substr(at, nul - at));
        at = nul + 1;
        continue;
      }
      // A plain word leaves this loop after one turn, while locations go on until the zero word. A
      // character with name "A", an empty description and one location takes 4 + 2 + 1 + 4 + 4 =
      // 15 bytes.
      for (;;) {
        // `at` is at most the size, so the subtraction cannot wrap. A list that reaches the end of
        // the file without its zero word is also reported here.
        if (bytes.size() - at < 4) {
          *why = "the record at offset " + std::to_string(start) + " ends inside a 32-bit word";
          return false;
        }
        const uint32_t word = wordAt(bytes, at);
        at += 4;
        if (part == Part::kWord) {
          record.words.push_back(word);
          break;
        }
        if (word == 0) break;  // the zero word closes the locations
        record.locations.push_back(word);
      }
    }
    records->push_back(std::move(record));
  }
  return true;
}

TableInput splitTableInput(const uint8_t* data, size_t size) {
  TableInput input;
  const char* bytes = reinterpret_cast<const char*>(data);
  // The size is tested before the bytes are read. A lone 0xFF has no second byte, so it falls
  // through and becomes a one-byte source.
  if (size >= 2 && data[0] == 0xFF) {
    // The added 1 keeps failAt 0 free to mean that no allocation fails: the bytes FF 00 give 1,
    // the head record, and FF FF give 256.
    input.failAt = uint64_t{data[1]} + 1;
    input.source = std::string_view(bytes + 2, size - 2);
  } else if (size >= 1 && data[0] == 0xFE) {
    input.recordOverSource = true;
    input.source = std::string_view(bytes + 1, size - 1);
  } else {
    // The source is a view into `data`, not a copy, so the fuzz input must outlive the TableInput.
    input.source = std::string_view(bytes, size);
  }
  return input;
}

void checkTableRun(Table table, const TableInput& input, const TableOutcome& outcome) {
  const std::string_view console = outcome.console;
  if (!outcome.recordFileExists) {
    // This is the one case in which a missing record file is accepted, and the console must then
    // hold exactly these two texts.
    if (input.failAt == 1 && console == std::string(line::kRecordAlloc) + std::string(line::kFailed)) return;
    failRun(table, input, "no record file was written", "console:\n" + hexDump(console));
  }

  std::vector<LaidOutRecord> records;
  std::string why;
  // The cut comes first because the verdict search and the break count below work on the records
  // found in the file.
  if (!cutRecords(table, outcome.records, &records, &why)) {
    failRun(table, input, "the record file does not hold whole records",
            why + "\nrecord file:\n" + hexDump(outcome.records));
  }
  if (table == Table::kDeath) checkDeathRecords(input, records);

  // Break lines are not counted for characters, since their echoed texts may contain "break"
  // themselves; the comparison with the model covers that part of the console.
  if (table == Table::kCharacter) {
    const Verdict verdict = findCharacterVerdict(input, console, records);
    if (verdict.failed) checkFailureLine(table, input, console.substr(0, verdict.at));
  } else {
    const Verdict verdict = findPlainVerdict(table, input, console);
    if (verdict.failed) checkFailureLine(table, input, console.substr(0, verdict.at));
    checkBreakLines(table, input, console.substr(0, verdict.at), verdict.failed, records.size());
  }

  // The model reads only the source and failAt, so a run that writes its records over the source
  // file must give the same bytes and console as any other.
  const Expected expected = modelTable(table, input);
  if (!expected.recordFileWritten) {
    failRun(table, input, "a record file was written though the head record could not be allocated", "");
  }
  if (outcome.records != expected.records) {
    failRun(table, input, "the record file differs from the source model's",
            describeDifference(expected.records, outcome.records));
  }
  // Node addresses differ from run to run, so the console is matched against a pattern, while the
  // record file above must agree byte for byte.
  if (std::string diff = expected.console.mismatch(console); !diff.empty()) {
    failRun(table, input, "the console differs from the source model's", diff + "\nconsole:\n" + hexDump(console));
  }
}

}  // namespace xal::fuzz
