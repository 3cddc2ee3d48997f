// Record layouts read back: a record is whole when every word and text of it
// lies in the file, and a source can give it when every text fits the field
// its compiler reads it into (no delimiter, no 0x1A, not the sentinel, not
// longer than the buffer) and every word is one that some field yields.
#include "decode/record_reader.h"

#include <cstring>

#include "field_reader.h"
#include "identifier.h"

namespace xal::records {

namespace {

constexpr size_t kShortLongest = xal::field::kShortCapacity - 1;
constexpr size_t kLongLongest = xal::field::kLongCapacity - 1;
constexpr char kEndOfInputByte = 0x1A;  // a text-mode reader stops at it

constexpr TextRule kCharacterTexts[] = {{"name", kShortLongest, '\t'}, {"description", kLongLongest, '\t'}};
constexpr TextRule kDetailsText[] = {{"details", kLongLongest, '\n'}};
constexpr TextRule kDataText[] = {{"data", kLongLongest, '\n'}};
constexpr TextRule kDescriptionText[] = {{"description", kLongLongest, '\n'}};

std::string atOffset(std::string what, uint64_t offset) { return what + " at byte offset " + std::to_string(offset); }

void setFault(XalDecodeFault* fault, const XalDecodedRecord& record, uint64_t offset, std::string what) {
  fault->recordNumber = record.number;
  fault->recordOffset = record.offset;
  fault->offset = offset;
  fault->what = std::move(what);
}

bool readWord(std::string_view file, uint64_t* at, std::string_view name, const XalDecodedRecord& record,
              uint32_t* word, XalDecodeFault* fault) {
  if (file.size() - *at < 4) {
    setFault(fault, record, *at,
             atOffset("the file ends inside the " + std::string(name) + " (" + std::to_string(file.size() - *at) +
                          " of its 4 bytes)",
                      *at));
    return false;
  }
  *word = wordAt(file, *at);
  *at += 4;
  return true;
}

bool readText(std::string_view file, uint64_t* at, const TextRule& rule, const XalDecodedRecord& record,
              XalDecodedText* text, XalDecodeFault* fault) {
  const char* start = file.data() + *at;
  const auto* nul = static_cast<const char*>(std::memchr(start, 0, file.size() - *at));
  if (nul == nullptr) {
    setFault(fault, record, *at,
             "the " + std::string(rule.name) + " text that starts at byte offset " + std::to_string(*at) +
                 " runs to the end of the file without the 0x00 that ends it");
    return false;
  }
  text->offset = *at;
  text->bytes = std::string_view(start, static_cast<size_t>(nul - start));
  *at += text->bytes.size() + 1;
  return true;
}

// The character record's location words up to the zero word that closes them.
bool readLocations(std::string_view file, uint64_t* at, XalDecodedRecord* record, XalDecodeFault* fault) {
  record->locationsOffset = *at;
  for (;;) {
    uint32_t word = 0;
    if (!readWord(file, at, "location list (no zero word closes it)", *record, &word, fault)) return false;
    if (word == 0) return true;
    ++record->locationCount;
  }
}

std::string describeByte(char c) {
  if (c == '\t') return "a tab";
  if (c == '\n') return "a line feed";
  return "the byte 0x1A";
}

// Whether a source field read like `rule` can hold `text`; the fault if not.
bool checkText(const TextRule& rule, const XalDecodedText& text, const XalDecodedRecord& record,
               XalDecodeFault* fault) {
  const std::string name(rule.name);
  if (text.bytes.size() > rule.longest) {
    setFault(fault, record, text.offset,
             atOffset("the " + name + " is " + std::to_string(text.bytes.size()) + " bytes long, more than the " +
                          std::to_string(rule.longest) + " its compiler reads",
                      text.offset));
    return false;
  }
  const size_t delimiterAt = text.bytes.find(rule.delimiter);
  const size_t endAt = text.bytes.find(kEndOfInputByte);
  if (delimiterAt != std::string_view::npos || endAt != std::string_view::npos) {
    const size_t i = delimiterAt < endAt ? delimiterAt : endAt;
    const char c = text.bytes[i];
    const std::string why = c == kEndOfInputByte ? " (a source ends at that byte)"
                                                 : " (a source ends the " + name + " at " + describeByte(c) + ")";
    setFault(fault, record, text.offset + i, atOffset(describeByte(c) + " in the " + name, text.offset + i) + why);
    return false;
  }
  if (xal::field::isSentinelText(text.bytes.data(), text.bytes.size())) {
    setFault(fault, record, text.offset,
             atOffset("the " + name + " is \"END OF FILE\", which ends a source table", text.offset));
    return false;
  }
  return true;
}

bool checkWords(const XalDecodedRecord& record, XalDecodeFault* fault) {
  if (record.kind != XAL_TABLE_DEATH) return true;
  if (record.identifier == KIND_DEATH) {
    setFault(fault, record, record.offset,
             atOffset("the identifier 0x10000000 is the death class with the number 0, which no death line gives",
                      record.offset));
    return false;
  }
  if (record.words[0] != 0) {
    setFault(fault, record, record.offset + 4,
             atOffset("the second word is not 0, which every death record holds", record.offset + 4));
    return false;
  }
  return true;
}

unsigned wordCountOf(XalTableKind kind) {
  switch (kind) {
    case XAL_TABLE_TALK:
      return 2;
    case XAL_TABLE_CLUE:
    case XAL_TABLE_DEATH:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

uint32_t wordAt(std::string_view file, uint64_t offset) {
  const auto* b = reinterpret_cast<const unsigned char*>(file.data() + offset);
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

uint32_t location(std::string_view file, const XalDecodedRecord& record, uint64_t index) {
  return wordAt(file, record.locationsOffset + 4 * index);
}

const TextRule* textRules(XalTableKind kind, unsigned* count) {
  *count = 1;
  switch (kind) {
    case XAL_TABLE_CHARACTER:
      *count = 2;
      return kCharacterTexts;
    case XAL_TABLE_TALK:
    case XAL_TABLE_CLUE:
      return kDetailsText;
    case XAL_TABLE_COMMAND:
      return kDataText;
    case XAL_TABLE_DEATH:
      return kDescriptionText;
    default:
      *count = 0;
      return nullptr;
  }
}

std::string_view wordName(XalTableKind kind, unsigned index) {
  switch (kind) {
    case XAL_TABLE_TALK:
      return index == 0 ? "first reference" : "second reference";
    case XAL_TABLE_CLUE:
      return "attached-to word";
    case XAL_TABLE_DEATH:
      return "second word";
    default:
      return "word";
  }
}

XalRecordRead read(std::string_view file, uint64_t offset, XalTableKind kind, uint64_t number, XalDecodedRecord* record,
                   XalDecodeFault* fault) {
  if (offset >= file.size()) return XAL_RECORD_NONE;
  *record = XalDecodedRecord{};
  record->kind = kind;
  record->number = number;
  record->offset = offset;
  uint64_t at = offset;
  if (!readWord(file, &at, "identifier", *record, &record->identifier, fault)) return XAL_RECORD_FAULT;
  record->wordCount = wordCountOf(kind);
  for (unsigned i = 0; i < record->wordCount; ++i) {
    if (!readWord(file, &at, wordName(kind, i), *record, &record->words[i], fault)) return XAL_RECORD_FAULT;
  }
  unsigned textCount = 0;
  const TextRule* rules = textRules(kind, &textCount);
  for (unsigned i = 0; i < textCount; ++i) {
    if (!readText(file, &at, rules[i], *record, &record->texts[i], fault)) return XAL_RECORD_FAULT;
  }
  record->textCount = textCount;
  if (kind == XAL_TABLE_CHARACTER && !readLocations(file, &at, record, fault)) return XAL_RECORD_FAULT;
  record->size = at - offset;
  for (unsigned i = 0; i < textCount; ++i) {
    if (!checkText(rules[i], record->texts[i], *record, fault)) return XAL_RECORD_FAULT;
  }
  return checkWords(*record, fault) ? XAL_RECORD_READ : XAL_RECORD_FAULT;
}

}  // namespace xal::records
