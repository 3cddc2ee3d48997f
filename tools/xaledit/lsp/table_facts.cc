// The adapter between the server and the checker: each group of tables is
// checked together through the check API (open documents as the bytes the
// editor holds), and each table's entries and fields come from the index the
// check builds from the compiler's own parse; column names from the registry.
#include "tools/xaledit/lsp/table_facts.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/identifier.h"
#include "core/keyword_table.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/check/check_tables.h"

namespace xal::table_facts {

namespace {

std::string bytesOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- The index of entries and fields, from the parse's own events --------

uint32_t numberOf(std::string_view field) {
  const std::string copy(field);
  return xal::identifier::numberValue(copy.c_str());
}

XalColumnRole columnOf(XalFieldRole role) {
  switch (role) {
    case XAL_ROLE_IDENTIFIER:
    case XAL_ROLE_NUMBERED_IDENTIFIER:
    case XAL_ROLE_CLASS_NUMBER:
      return XAL_COLUMN_IDENTIFIER;
    case XAL_ROLE_SEQUENCE_NUMBER:
      return XAL_COLUMN_SEQUENCE;
    case XAL_ROLE_REFERENCE:
      return XAL_COLUMN_REFERENCE;
    case XAL_ROLE_NAME:
      return XAL_COLUMN_NAME;
    case XAL_ROLE_LIST:
    case XAL_ROLE_LIST_ITEM:
      return XAL_COLUMN_LIST_ITEM;
    default:
      return XAL_COLUMN_TEXT;
  }
}

// The field's bytes without its delimiter (and the CR of a CR LF before it).
size_t endOfText(std::string_view text, const XalIndexedField& field) {
  size_t end = static_cast<size_t>(std::min<uint64_t>(field.end, text.size()));
  if (field.result != XAL_FIELD_OK || end <= field.start) return end;
  if (text[end - 1] == field.delimiter || (field.role == XAL_ROLE_LIST_ITEM && text[end - 1] == ',')) --end;
  if (end > field.start && field.delimiter == '\n' && text[end - 1] == '\r') --end;
  return end;
}

void addField(std::string_view text, const XalTableDescription& description, const XalIndexedField& read,
              XalColumnRole role, XalTableFacts* facts) {
  XalFieldFact field;
  field.start = static_cast<size_t>(read.start);
  field.end = endOfText(text, read);
  field.role = role;
  field.column = read.field < description.fields.size() ? description.fields[read.field].name : std::string_view{};
  field.value = read.value;
  field.entry = facts->entries.size();
  facts->fields.push_back(field);
}

void indexTable(std::string_view text, const XalTableDescription& description, const XalEntryIndex& index,
                XalTableFacts* facts) {
  for (const XalIndexedEntry& read : index) {
    XalEntryFact entry;
    entry.start = static_cast<size_t>(read.start);
    entry.firstField = facts->fields.size();
    for (const XalIndexedField& field : read.fields) {
      if (field.role == XAL_ROLE_LIST) {
        for (const XalIndexedField& item : field.items) addField(text, description, item, XAL_COLUMN_LIST_ITEM, facts);
      } else if (&field == &read.fields.front() && field.result == XAL_FIELD_SENTINEL) {
        addField(text, description, field, XAL_COLUMN_END_MARKER, facts);
        facts->fields.back().column = "end of the table";
      } else {
        addField(text, description, field, columnOf(field.role), facts);
      }
    }
    entry.fieldCount = facts->fields.size() - entry.firstField;
    // The closing line is an entry of its own, with no identifier: every field belongs to an entry.
    if (entry.fieldCount > 0 && facts->fields[entry.firstField].role == XAL_COLUMN_END_MARKER) {
      entry.end = static_cast<size_t>(std::min<uint64_t>(read.fields.front().end, text.size()));
      facts->entries.push_back(entry);
      break;
    }
    // A numbered identifier is its keyword's value plus its sequence number: the field shows the sum.
    entry.identifier = read.identifier;
    if (entry.identifier == 0 && entry.fieldCount > 0) {
      for (size_t f = entry.firstField; f < entry.firstField + entry.fieldCount; ++f) {
        const XalColumnRole role = facts->fields[f].role;
        if (role == XAL_COLUMN_IDENTIFIER || role == XAL_COLUMN_SEQUENCE) entry.identifier += facts->fields[f].value;
      }
    }
    if (entry.fieldCount > 0) facts->fields[entry.firstField].value = entry.identifier;
    entry.end = read.fields.empty() ? entry.start
                                    : static_cast<size_t>(std::min<uint64_t>(read.fields.back().end, text.size()));
    facts->entries.push_back(entry);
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
  options.indexes = true;
  std::vector<XalTableFindings> findings = xal::check::findInTables(checked, options);
  for (size_t i = 0; i < tables.size() && i < findings.size(); ++i) {
    results[i].diagnostics = std::move(findings[i].diagnostics);
    indexEntries(*checked[i].bytes, tables[i].kind, findings[i].entries, &results[i]);
  }
  return results;
}

void indexEntries(std::string_view text, XalTableKind kind, const XalEntryIndex& index, XalTableFacts* facts) {
  facts->kind = kind;
  const XalRegisteredTable* table = xal::registry::ofKind(kind);
  if (table == nullptr) return;
  facts->entries.reserve(index.size());
  indexTable(text, *table->description, index, facts);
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

}  // namespace xal::table_facts
