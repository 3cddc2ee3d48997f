// A quoted field runs from its opening quote to the quote that is not doubled;
// everything in between, delimiters and line breaks included, is its text. A
// quote inside an unquoted field is an ordinary character, as spreadsheet
// programs read it.
#include "tools/xaledit/sheet/formats/csv_reader.h"

#include "tools/xaledit/sheet/formats/text_encoding.h"

namespace xal::csv_reader {

namespace {

struct CsvCursor {
  std::string_view text;
  size_t at = 0;
  uint32_t row = 0;
  uint32_t column = 0;
  uint32_t line = 1;  // of the text, for messages about quotes
  XalSheetBudget budget = {};
};

bool atRecordEnd(const CsvCursor& cursor) {
  return cursor.at < cursor.text.size() && (cursor.text[cursor.at] == '\n' || cursor.text[cursor.at] == '\r');
}

void skipRecordEnd(CsvCursor* cursor) {
  if (cursor->text[cursor->at] == '\r' && cursor->at + 1 < cursor->text.size() &&
      cursor->text[cursor->at + 1] == '\n') {
    ++cursor->at;
  }
  ++cursor->at;
  ++cursor->line;
}

// A quoted field from just past its opening quote; false when it never closes.
bool readQuoted(CsvCursor* cursor, std::string* field) {
  const std::string_view text = cursor->text;
  while (cursor->at < text.size()) {
    const char c = text[cursor->at++];
    if (c == '"') {
      if (cursor->at < text.size() && text[cursor->at] == '"') {
        field->push_back('"');
        ++cursor->at;
        continue;
      }
      return true;
    }
    if (c == '\n') ++cursor->line;
    field->push_back(c);
  }
  return false;
}

// Everything up to the next delimiter or record end, appended as it stands.
void readPlain(CsvCursor* cursor, char delimiter, std::string* field) {
  const std::string_view text = cursor->text;
  while (cursor->at < text.size() && text[cursor->at] != delimiter && !atRecordEnd(*cursor)) {
    field->push_back(text[cursor->at++]);
  }
}

XalSheetResult keepCell(CsvCursor* cursor, std::string* field, XalSheet* sheet, std::string* error) {
  XalSheetResult result = XAL_SHEET_OK;
  if (!field->empty()) {
    XalCell cell;
    cell.row = cursor->row;
    cell.column = cursor->column;
    cell.text = std::move(*field);
    result = xal::sheet::keep(sheet, std::move(cell), &cursor->budget, error);
  }
  field->clear();
  return result;
}

}  // namespace

char guessDelimiter(std::string_view text) {
  size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    commas += c == ',';
    semicolons += c == ';';
    tabs += c == '\t';
  }
  if (tabs > commas && tabs >= semicolons) return '\t';
  if (semicolons > commas) return ';';
  return ',';
}

XalSheetResult read(std::string_view bytes, char delimiter, XalSheet* sheet, std::string* error) {
  std::string text;
  if (!xal::text_encoding::toUtf8(bytes, xal::text_encoding::detect(bytes), &text, error)) return XAL_SHEET_CORRUPT;
  CsvCursor cursor{text};
  std::string field;
  while (cursor.at < text.size()) {
    if (text[cursor.at] == '"') {
      const uint32_t opened = cursor.line;
      ++cursor.at;
      if (!readQuoted(&cursor, &field)) {
        *error = "the quote that opens a field on line " + std::to_string(opened) + " is never closed";
        return XAL_SHEET_CORRUPT;
      }
    }
    readPlain(&cursor, delimiter, &field);  // after a closing quote too: its text is kept, as spreadsheets do
    if (const XalSheetResult kept = keepCell(&cursor, &field, sheet, error); kept != XAL_SHEET_OK) return kept;
    if (cursor.at >= text.size()) break;
    if (text[cursor.at] == delimiter) {
      ++cursor.at;
      ++cursor.column;
      continue;
    }
    skipRecordEnd(&cursor);
    ++cursor.row;
    cursor.column = 0;
  }
  return XAL_SHEET_OK;
}

}  // namespace xal::csv_reader
