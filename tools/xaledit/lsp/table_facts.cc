// The adapter between the server and the checker: each group of tables is
// checked together through the check API (open documents as the bytes the
// editor holds), and each table's entries and fields are indexed by the
// fields its registry description lists. Until the parse's own events come
// through the check, that index is read here, by those descriptions.
#include "lsp/table_facts.h"

#include <fstream>
#include <iterator>

#include "check/check_tables.h"
#include "identifier.h"
#include "keyword_table.h"
#include "table_registry.h"

namespace xal::facts {

namespace {

std::string bytesOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- The index of entries and fields, by the table's description ----------

struct XalScan {
  std::string_view text;
  size_t at = 0;
  size_t end = 0;  // a 0x1A byte ends the input
  XalTableFacts* facts = nullptr;
};

uint32_t numberOf(std::string_view field) {
  const std::string copy(field);
  return xal::id::numberValue(copy.c_str());
}

// The identifier-field rule: the number, else the keyword in any letter case.
uint32_t identifierValue(std::string_view field) {
  const uint32_t number = numberOf(field);
  if (number != 0) return number;
  std::string upper(field);
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return xal::keyword::find(upper.data(), upper.size());
}

// The field up to `delimiter` (a CR before a line feed left out); false at the end of input.
bool take(XalScan* scan, char delimiter, size_t* start, size_t* stop) {
  *start = scan->at;
  for (size_t i = scan->at; i < scan->end; ++i) {
    if (scan->text[i] != delimiter) continue;
    *stop = i;
    if (delimiter == '\n' && i > *start && scan->text[i - 1] == '\r') --*stop;
    scan->at = i + 1;
    return true;
  }
  return false;
}

void addField(XalScan* scan, size_t start, size_t stop, XalColumnRole role, std::string_view column, uint32_t value) {
  XalFieldFact field;
  field.start = start;
  field.end = stop;
  field.role = role;
  field.column = column;
  field.value = value;
  field.entry = scan->facts->entries.size();
  scan->facts->fields.push_back(field);
}

XalColumnRole columnOf(XalFieldRole role) {
  switch (role) {
    case XAL_ROLE_IDENTIFIER:
    case XAL_ROLE_NUMBERED_IDENTIFIER:
    case XAL_ROLE_DEATH_NUMBER: return XAL_COLUMN_IDENTIFIER;
    case XAL_ROLE_SEQUENCE_NUMBER: return XAL_COLUMN_SEQUENCE;
    case XAL_ROLE_REFERENCE: return XAL_COLUMN_REFERENCE;
    case XAL_ROLE_NAME: return XAL_COLUMN_NAME;
    case XAL_ROLE_LIST:
    case XAL_ROLE_LIST_ITEM: return XAL_COLUMN_LIST_ITEM;
    default: return XAL_COLUMN_TEXT;
  }
}

// Items each ended by a comma; after a comma, the list's delimiter closes it.
bool takeList(XalScan* scan, const XalFieldDescription& field) {
  for (;;) {
    size_t start = 0;
    size_t stop = 0;
    if (!take(scan, ',', &start, &stop)) return false;
    addField(scan, start, stop, XAL_COLUMN_LIST_ITEM, field.name, identifierValue(scan->text.substr(start, stop - start)));
    if (scan->at < scan->end && scan->text[scan->at] == field.delimiter) {
      ++scan->at;
      return true;
    }
    if (field.delimiter == '\n' && scan->at + 1 < scan->end && scan->text[scan->at] == '\r' &&
        scan->text[scan->at + 1] == '\n') {
      scan->at += 2;
      return true;
    }
  }
}

// One field as its description says; the entry's identifier follows the rules.
bool takeField(XalScan* scan, const XalFieldDescription& field, uint32_t classBits, XalEntryFact* entry) {
  if (field.role == XAL_ROLE_LIST) return takeList(scan, field);
  size_t start = 0;
  size_t stop = 0;
  if (!take(scan, field.delimiter, &start, &stop)) return false;
  const std::string_view text = scan->text.substr(start, stop - start);
  uint32_t value = 0;
  switch (field.role) {
    case XAL_ROLE_DEATH_NUMBER: value = classBits + numberOf(text); break;
    case XAL_ROLE_SEQUENCE_NUMBER: value = numberOf(text); break;
    case XAL_ROLE_IDENTIFIER:
    case XAL_ROLE_NUMBERED_IDENTIFIER:
    case XAL_ROLE_REFERENCE:
    case XAL_ROLE_LIST_ITEM: value = identifierValue(text); break;
    default: break;
  }
  if (field.role == XAL_ROLE_SEQUENCE_NUMBER) {
    entry->identifier += value;
    scan->facts->fields[entry->firstField].value = entry->identifier;
  } else if (columnOf(field.role) == XAL_COLUMN_IDENTIFIER) {
    entry->identifier = value;
  }
  addField(scan, start, stop, columnOf(field.role), field.name, value);
  return true;
}

void indexTable(std::string_view text, const XalTableDescription& description, XalTableFacts* facts) {
  XalScan scan;
  scan.text = text;
  scan.end = text.find('\x1A');
  if (scan.end == std::string_view::npos) scan.end = text.size();
  scan.facts = facts;
  while (scan.at < scan.end) {
    XalEntryFact entry;
    entry.start = scan.at;
    entry.firstField = facts->fields.size();
    size_t start = 0;
    size_t stop = 0;
    const size_t lineStart = scan.at;
    if (!take(&scan, '\t', &start, &stop)) break;
    if (text.substr(start, stop - start) == "END OF FILE") {
      addField(&scan, start, stop, XAL_COLUMN_END_MARKER, "end of the table", 0);
      break;
    }
    scan.at = lineStart;
    bool complete = true;
    bool afterKeyword = false;
    for (const XalFieldDescription& field : description.fields) {
      if (field.onlyAfterKeyword && !afterKeyword) continue;
      const size_t before = scan.at;
      complete = takeField(&scan, field, description.classBits, &entry);
      if (!complete) break;
      afterKeyword = field.role == XAL_ROLE_NUMBERED_IDENTIFIER && numberOf(text.substr(before, scan.at - 1 - before)) == 0;
    }
    entry.end = scan.at;
    entry.fieldCount = facts->fields.size() - entry.firstField;
    facts->entries.push_back(entry);
    if (!complete) break;
  }
}

}  // namespace

std::vector<XalTableFacts> checkTogether(const std::vector<XalFactsTable>& tables,
                                         const std::vector<std::string>& disabled) {
  std::vector<XalTableFacts> results(tables.size());
  std::vector<XalCheckTable> checked;
  for (size_t i = 0; i < tables.size(); ++i) {
    results[i].kind = tables[i].kind;
    if (tables[i].text == nullptr) results[i].text = bytesOfFile(tables[i].path);
    // A table on disk is read once, here; the check gets the same bytes.
    checked.emplace_back(tables[i].path, tables[i].kind, tables[i].text != nullptr ? *tables[i].text : results[i].text);
  }
  XalCheckOptions options;
  options.disabled = disabled;
  std::vector<XalTableFindings> findings = xal::check::findInTables(checked, options);
  for (size_t i = 0; i < tables.size() && i < findings.size(); ++i) {
    results[i].diagnostics = std::move(findings[i].diagnostics);
    const XalRegisteredTable* table = xal::registry::ofKind(tables[i].kind);
    if (table != nullptr) indexTable(*checked[i].bytes, *table->description, &results[i]);
  }
  return results;
}

uint32_t keywordClassOf(XalTableKind kind, XalColumnRole role) {
  const XalRegisteredTable* table = xal::registry::ofKind(kind);
  if (table == nullptr) return 0;
  if (role == XAL_COLUMN_IDENTIFIER) return table->description->classBits;
  // References and attached-to lists name characters; a character's own list names rooms, which have no keywords.
  if (role == XAL_COLUMN_REFERENCE) return KIND_CHARACTER;
  if (role == XAL_COLUMN_LIST_ITEM) return table->description->classBits == KIND_CHARACTER ? KIND_ROOM : KIND_CHARACTER;
  return 0;
}

XalColumnRole roleAt(const XalTableFacts& facts, std::string_view text, size_t offset) {
  if (const XalFieldFact* field = fieldAt(facts, offset)) return field->role;
  const XalRegisteredTable* table = xal::registry::ofKind(facts.kind);
  if (table == nullptr) return XAL_COLUMN_COUNT;
  const std::span<const XalFieldDescription> fields = table->description->fields;
  offset = offset < text.size() ? offset : text.size();
  size_t lineStart = offset;
  while (lineStart > 0 && text[lineStart - 1] != '\n') --lineStart;
  std::vector<std::string_view> before;  // the fields of the line before the offset
  size_t from = lineStart;
  for (size_t i = lineStart; i < offset; ++i) {
    if (text[i] != '\t') continue;
    before.push_back(text.substr(from, i - from));
    from = i + 1;
  }
  if (before.empty()) {
    // Where entries end with a list and its line feed, a line after anything else goes on with a text.
    const std::string_view previous = text.substr(0, lineStart >= 1 ? lineStart - 1 : 0);
    const bool endsWithList = fields.back().role == XAL_ROLE_LIST && fields.back().delimiter == '\n';
    const bool continues = endsWithList && lineStart > 0 && !(previous.ends_with(",") || previous.ends_with(",\r"));
    return continues ? XAL_COLUMN_TEXT : XAL_COLUMN_IDENTIFIER;
  }
  const bool keyword = numberOf(before[0]) == 0;
  size_t column = 0;
  for (const XalFieldDescription& field : fields) {
    if (field.onlyAfterKeyword && !keyword) continue;
    if (column++ == before.size()) return columnOf(field.role);
  }
  return columnOf(fields.back().role);
}

const XalFieldFact* fieldAt(const XalTableFacts& facts, size_t offset) {
  // Fields are in source order: the last that starts at or before the offset.
  size_t low = 0;
  size_t high = facts.fields.size();
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (facts.fields[middle].start <= offset) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == 0) return nullptr;
  const XalFieldFact& field = facts.fields[low - 1];
  return offset <= field.end ? &field : nullptr;
}

}  // namespace xal::facts
