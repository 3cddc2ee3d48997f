// Record layouts read back: a record is whole when every word and text of it
// lies in the file, and a source can give it when every text fits the field
// its compiler reads it into (no delimiter, no 0x1A, not the sentinel, not
// longer than the buffer) and every word is one that some field yields.
#include "tools/xaledit/decode/record_reader.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "core/field_reader.h"
#include "core/identifier.h"
#include "tools/registry/table_registry.h"

namespace xal::record_reader {

namespace {

constexpr char kEndOfInputByte = 0x1A;  // a text-mode reader stops at it

// What a kind's record holds, as its table's description gives it: the words
// after the identifier and the texts, in record order, and whether a list of
// words closed by a zero word ends it.
struct RecordShape {
  const XalTableDescription* table = nullptr;
  std::string_view wordNames[2];
  unsigned wordCount = 0;
  TextRule texts[2];
  unsigned textCount = 0;
  bool endsWithList = false;
};

RecordShape shapeOf(const XalTableDescription& table) {
  RecordShape shape;
  shape.table = &table;
  for (size_t i = 1; i < table.parts.size(); ++i) {
    const XalRecordPart& part = table.parts[i];
    if (part.kind == XAL_PART_WORD || part.kind == XAL_PART_FIRST_OF_LIST) {
      if (shape.wordCount < 2) shape.wordNames[shape.wordCount++] = part.name;
    } else if (part.kind == XAL_PART_TEXT && shape.textCount < 2) {
      const XalFieldDescription& field = table.fields[static_cast<size_t>(part.field)];
      shape.texts[shape.textCount++] = TextRule{part.name, field.buffer - 1, field.delimiter};
    } else if (part.kind == XAL_PART_LIST) {
      shape.endsWithList = true;
    }
  }
  return shape;
}

// One shape per registered table, made once from the descriptions.
const RecordShape* shapeOfKind(XalTableKind kind) {
  static const auto kShapes = [] {
    std::array<RecordShape, 8> shapes{};
    for (const XalRegisteredTable& table : xal::registry::all()) {
      if (table.description->kind < shapes.size()) shapes[table.description->kind] = shapeOf(*table.description);
    }
    return shapes;
  }();
  return kind < kShapes.size() && kShapes[kind].table != nullptr ? &kShapes[kind] : nullptr;
}

// A word written as 0 whatever the source: the part is fed by no field.
bool alwaysZero(const XalTableDescription& table, unsigned word) {
  unsigned seen = 0;
  for (size_t i = 1; i < table.parts.size(); ++i) {
    const XalRecordPart& part = table.parts[i];
    if (part.kind != XAL_PART_WORD && part.kind != XAL_PART_FIRST_OF_LIST) continue;
    if (seen++ == word) return part.field < 0;
  }
  return false;
}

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
  if (xal::field_reader::isSentinelText(text.bytes.data(), text.bytes.size())) {
    setFault(fault, record, text.offset,
             atOffset("the " + name + " is \"END OF FILE\", which ends a source table", text.offset));
    return false;
  }
  return true;
}

bool checkWords(const RecordShape& shape, const XalDecodedRecord& record, XalDecodeFault* fault) {
  const XalTableDescription& table = *shape.table;
  // A table whose identifier is its class plus a non-zero number never gives the bare class.
  if (table.fields.front().role == XAL_ROLE_DEATH_NUMBER && record.identifier == table.classBits) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", table.classBits);
    setFault(fault, record, record.offset,
             atOffset("the identifier " + std::string(hex) + " is the " + std::string(table.word) +
                          " class with the number 0, which no " + std::string(table.word) + " line gives",
                      record.offset));
    return false;
  }
  for (unsigned i = 0; i < record.wordCount; ++i) {
    if (!alwaysZero(table, i) || record.words[i] == 0) continue;
    const uint64_t at = record.offset + 4 + 4 * uint64_t{i};
    setFault(fault, record, at,
             atOffset("the " + std::string(shape.wordNames[i]) + " is not 0, which every " + std::string(table.word) +
                          " record holds",
                      at));
    return false;
  }
  return true;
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
  const RecordShape* shape = shapeOfKind(kind);
  *count = shape != nullptr ? shape->textCount : 0;
  return shape != nullptr ? shape->texts : nullptr;
}

std::string_view wordName(XalTableKind kind, unsigned index) {
  const RecordShape* shape = shapeOfKind(kind);
  return shape != nullptr && index < shape->wordCount ? shape->wordNames[index] : "word";
}

XalRecordRead read(std::string_view file, uint64_t offset, XalTableKind kind, uint64_t number, XalDecodedRecord* record,
                   XalDecodeFault* fault) {
  if (offset >= file.size()) return XAL_RECORD_NONE;
  const RecordShape* shape = shapeOfKind(kind);
  if (shape == nullptr) return XAL_RECORD_NONE;
  *record = XalDecodedRecord{};
  record->kind = kind;
  record->number = number;
  record->offset = offset;
  uint64_t at = offset;
  if (!readWord(file, &at, "identifier", *record, &record->identifier, fault)) return XAL_RECORD_FAULT;
  record->wordCount = shape->wordCount;
  for (unsigned i = 0; i < record->wordCount; ++i) {
    if (!readWord(file, &at, wordName(kind, i), *record, &record->words[i], fault)) return XAL_RECORD_FAULT;
  }
  unsigned textCount = 0;
  const TextRule* rules = textRules(kind, &textCount);
  for (unsigned i = 0; i < textCount; ++i) {
    if (!readText(file, &at, rules[i], *record, &record->texts[i], fault)) return XAL_RECORD_FAULT;
  }
  record->textCount = textCount;
  if (shape->endsWithList && !readLocations(file, &at, record, fault)) return XAL_RECORD_FAULT;
  record->size = at - offset;
  for (unsigned i = 0; i < textCount; ++i) {
    if (!checkText(rules[i], record->texts[i], *record, fault)) return XAL_RECORD_FAULT;
  }
  return checkWords(*shape, *record, fault) ? XAL_RECORD_READ : XAL_RECORD_FAULT;
}

}  // namespace xal::record_reader
