// A table's columns in a sheet: its fields and the words a header row names
// them by, as the table's description gives them.
#include "tools/xaledit/sheet/mapping/table_columns.h"

#include "tools/registry/table_registry.h"

namespace xal::table_columns {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// Compares whole words, so a wanted "ref" does not match a listed "reference".
bool listed(std::string_view variants, std::string_view wanted) {
  while (!variants.empty()) {
    const size_t blank = variants.find(' ');
    // At the last word `blank` is npos and substr takes all that is left, so that word is still
    // compared before the loop breaks.
    if (variants.substr(0, blank) == wanted) return true;
    if (blank == std::string_view::npos) break;
    variants.remove_prefix(blank + 1);
  }
  return false;
}

// For lists and texts the delimiter decides between the line and tab shapes; a role without a case
// here counts as short.
XalFieldShape shapeOf(const XalFieldDescription& field) {
  switch (field.role) {
    case XAL_ROLE_SEQUENCE_NUMBER:
      return XAL_FIELD_SEQUENCE;
    case XAL_ROLE_LIST:
      return field.delimiter == '\n' ? XAL_FIELD_LIST_LINE : XAL_FIELD_LIST_TAB;
    case XAL_ROLE_TEXT:
      return field.delimiter == '\n' ? XAL_FIELD_LONG_LINE : XAL_FIELD_LONG_TAB;
    default:
      return XAL_FIELD_SHORT;
  }
}

}  // namespace

std::vector<XalSheetField> of(XalTableKind kind) {
  std::vector<XalSheetField> fields;
  const XalRegisteredTable* table = xal::registry::ofKind(kind);
  // An unregistered kind has no columns, so fieldNamed on the result gives npos for every header.
  if (table == nullptr) return fields;
  for (const XalFieldDescription& field : table->description->fields) {
    const bool words = field.role == XAL_ROLE_NAME || field.role == XAL_ROLE_TEXT;
    fields.push_back(XalSheetField{field.name, field.headerWords, shapeOf(field), field.buffer - 1, words});
  }
  return fields;
}

std::string key(std::string_view header) {
  std::string out;
  for (const char c : header) {
    const char l = lower(c);
    if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9')) out.push_back(l);
  }
  return out;
}

size_t fieldNamed(const std::vector<XalSheetField>& fields, std::string_view header) {
  const std::string wanted = key(header);
  // A header of only blanks, punctuation or non-ASCII letters has an empty key, which must not
  // match a name whose key is empty too.
  if (wanted.empty()) return std::string_view::npos;
  for (size_t i = 0; i < fields.size(); ++i) {
    // The name is brought to key form here but the variants are not, so they must be stored that
    // way. The first match wins.
    if (key(fields[i].name) == wanted || listed(fields[i].variants, wanted)) return i;
  }
  return std::string_view::npos;
}

XalTableKind kindOfSheet(std::string_view name) {
  std::string word = key(name);
  // The key has already lost the dot and capitals: "Clues.TXT" arrives as "cluestxt", becomes
  // "clues", then "clue". The suffix has to go first, or the plural s would not be at the end.
  if (word.ends_with("txt")) word.resize(word.size() - 3);  // "talk.txt", "Clues.TXT"
  if (word.ends_with("s")) word.pop_back();
  return xal::table_kind::fromWord(word);
}

}  // namespace xal::table_columns
