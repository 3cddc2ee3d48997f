// Fields as text: identifiers by their keyword (with a talk or clue
// keyword's sequence number) or number, and their hexadecimal value; texts
// quoted, with line ends and bytes that are not UTF-8 escaped, so that each
// entry fits on one line.
#include "tools/xaledit/diff/record_entries.h"

#include <cstdio>
#include <map>

#include "tools/registry/table_registry.h"
#include "tools/xaledit/common/identifier_name.h"
#include "tools/xaledit/common/json_string.h"

namespace xal::record_entries {

namespace {

std::string hexOf(uint32_t identifier) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(identifier));
  return hex;
}

// A word of an identifier field: its keyword or decimal number, and its value.
std::string wordText(uint32_t word) {
  if (word == 0) return "0";
  const std::string_view keyword = xal::identifier_name::keywordOf(word);
  return (keyword.empty() ? std::to_string(word) : std::string(keyword)) + " (" + hexOf(word) + ")";
}

// The identifier as the talk and clue tables write it: a keyword and its sequence number.
std::string numberedText(uint32_t identifier) {
  const XalNumberedName name = xal::identifier_name::numberedNameOf(identifier);
  if (name.keyword.empty()) return std::to_string(identifier) + " (" + hexOf(identifier) + ")";
  return std::string(name.keyword) + " " + std::to_string(name.sequence) + " (" + hexOf(identifier) + ")";
}

std::string keyOf(const XalDecodedRecord& record, unsigned occurrence) {
  const bool numbered = numbersItsKeywords(*xal::registry::ofKind(record.kind)->description);
  std::string key = numbered ? numberedText(record.identifier) : wordText(record.identifier);
  if (occurrence > 1) key += " #" + std::to_string(occurrence);
  return key;
}

std::string locationsText(std::string_view file, const XalDecodedRecord& record) {
  std::string text;
  for (uint64_t i = 0; i < record.locationCount; ++i) {
    if (i > 0) text += ", ";
    text += wordText(xal::record_reader::location(file, record, i));
  }
  return text.empty() ? "none" : text;
}

std::vector<XalEntryField> fieldsOf(std::string_view file, const XalDecodedRecord& record) {
  std::vector<XalEntryField> fields;
  for (unsigned i = 0; i < record.wordCount; ++i) {
    fields.push_back({std::string(xal::record_reader::wordName(record.kind, i)), wordText(record.words[i])});
  }
  unsigned textCount = 0;
  const xal_text_rule* rules = xal::record_reader::textRules(record.kind, &textCount);
  for (unsigned i = 0; i < textCount && i < record.textCount; ++i) {
    fields.push_back({std::string(rules[i].name), xal::json_string::of(record.texts[i].bytes, kJsonDiagnostics)});
  }
  if (endsInList(*xal::registry::ofKind(record.kind)->description))
    fields.push_back({std::string(xal::record_reader::listName(record.kind)), locationsText(file, record)});
  return fields;
}

}  // namespace

XalEntryList read(std::string_view file, XalTableKind kind) {
  XalEntryList list;
  std::map<uint32_t, unsigned> seen;
  uint64_t offset = 0;
  for (uint64_t number = 1;; ++number) {
    XalDecodedRecord record;
    const XalRecordRead read = xal::record_reader::read(file, offset, kind, number, &record, &list.fault);
    if (read == XAL_RECORD_NONE) break;
    if (read == XAL_RECORD_FAULT) {
      list.faulty = true;
      break;
    }
    XalEntry entry;
    entry.identifier = record.identifier;
    entry.occurrence = ++seen[record.identifier];
    entry.number = number;
    entry.key = keyOf(record, entry.occurrence);
    entry.fields = fieldsOf(file, record);
    list.entries.push_back(std::move(entry));
    offset += record.size;
  }
  return list;
}

std::string line(const XalEntry& entry) {
  std::string text = entry.key + ":";
  for (size_t i = 0; i < entry.fields.size(); ++i) {
    text += (i == 0 ? " " : "; ") + entry.fields[i].name + " " + entry.fields[i].value;
  }
  return text;
}

}  // namespace xal::record_entries
