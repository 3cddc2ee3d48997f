// Fields are read as the compilers read them: each up to its delimiter, a
// list item by item until the character after a comma is the list's end,
// and a sequence number only after an identifier whose number value is 0.
#include "tools/xaledit/sheet/mapping/table_rows.h"

#include "core/field_reader.h"
#include "core/identifier.h"
#include "tools/xaledit/sheet/mapping/sheet_table.h"
#include "tools/xaledit/sheet/mapping/table_columns.h"

namespace xal::sheet {

namespace {

constexpr std::string_view kSentinel = xal::field_reader::kSentinel;  // the closing line's first field

struct TableCursor {
  std::string_view text;
  size_t at = 0;
};

bool fieldUpTo(TableCursor* cursor, char delimiter, std::string* field) {
  const size_t end = cursor->text.find(delimiter, cursor->at);
  if (end == std::string_view::npos) return false;
  field->assign(cursor->text.substr(cursor->at, end - cursor->at));
  cursor->at = end + 1;
  return true;
}

// The list's text, commas included, its end character consumed.
bool listUpTo(TableCursor* cursor, char endCharacter, std::string* list) {
  const size_t start = cursor->at;
  for (;;) {
    const size_t comma = cursor->text.find(',', cursor->at);
    if (comma == std::string_view::npos || comma + 1 >= cursor->text.size()) return false;
    cursor->at = comma + 1;
    if (cursor->text[cursor->at] == endCharacter) {
      list->assign(cursor->text.substr(start, cursor->at - start));
      ++cursor->at;
      return true;
    }
  }
}

bool readField(TableCursor* cursor, const XalSheetField& field, const std::string& identifier, std::string* text) {
  switch (field.shape) {
    case XAL_FIELD_SEQUENCE:
      if (xal::identifier::numberValue(identifier.c_str()) != 0) {
        text->clear();
        return true;
      }
      return fieldUpTo(cursor, '\t', text);
    case XAL_FIELD_SHORT:
    case XAL_FIELD_LONG_TAB:
      return fieldUpTo(cursor, '\t', text);
    case XAL_FIELD_LIST_TAB:
      return listUpTo(cursor, '\t', text);
    case XAL_FIELD_LIST_LINE:
      return listUpTo(cursor, '\n', text);
    case XAL_FIELD_LONG_LINE:
      return fieldUpTo(cursor, '\n', text);
  }
  return false;
}

uint32_t lineAt(std::string_view text, size_t at) {
  uint32_t line = 1;
  for (size_t i = 0; i < at && i < text.size(); ++i) line += text[i] == '\n';
  return line;
}

void keepRow(XalSheet* sheet, uint32_t row, const std::vector<std::string>& texts) {
  for (uint32_t column = 0; column < texts.size(); ++column) {
    if (!texts[column].empty()) sheet->cells.push_back(XalCell{row, column, XAL_CELL_TEXT, texts[column]});
  }
}

}  // namespace

std::string asCompilerReads(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size() && bytes[at] != '\x1A'; ++at) {
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') continue;
    text.push_back(bytes[at]);
  }
  for (size_t line = 0; line < text.size();) {  // the END OF FILE line: the first field of an entry
    const size_t end = text.find('\n', line);
    if (text.compare(line, kSentinel.size() + 1, std::string(kSentinel) + "\t") == 0) {
      text.resize(line);
      break;
    }
    if (end == std::string::npos) break;
    line = end + 1;
  }
  return text + std::string(kTableEnd);
}

bool tableToSheet(std::string_view bytes, XalTableKind kind, XalSheet* sheet, std::string* error) {
  const std::vector<XalSheetField> fields = xal::table_columns::of(kind);
  const std::string text = asCompilerReads(bytes);
  *sheet = XalSheet{};
  sheet->name =
      std::string(xal::table_kind::sourceFileName(kind).substr(0, xal::table_kind::sourceFileName(kind).size() - 4));
  std::vector<std::string> texts;
  for (const XalSheetField& field : fields) texts.emplace_back(field.name);
  keepRow(sheet, 0, texts);
  TableCursor cursor{text};
  for (uint32_t row = 1;; ++row) {
    const size_t entryAt = cursor.at;
    std::string identifier;
    if (!fieldUpTo(&cursor, '\t', &identifier)) break;  // past the END OF FILE line
    if (identifier == kSentinel) break;
    texts.assign(fields.size(), std::string());
    texts[0] = identifier;
    for (size_t i = 1; i < fields.size(); ++i) {
      if (!readField(&cursor, fields[i], identifier, &texts[i])) {
        *error = "line " + std::to_string(lineAt(text, entryAt)) + ": the table ends inside this entry";
        return false;
      }
    }
    keepRow(sheet, row, texts);
  }
  return true;
}

}  // namespace xal::sheet
