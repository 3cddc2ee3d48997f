// A quoted field runs from its opening quote to the quote that is not doubled;
// everything in between, delimiters and line breaks included, is its text. A
// quote inside an unquoted field is an ordinary character, as spreadsheet
// programs read it.
#include "tools/xaledit/sheet/formats/csv_reader.h"

#include <algorithm>

#include "tools/xaledit/sheet/formats/text_encoding.h"

namespace xal::csv_reader {

namespace {

struct CsvCursor {
  std::string_view text;
  size_t at = 0;
  uint32_t row = 0;
  uint32_t column = 0;
  uint32_t line = 1;  // of the text, for messages about quotes
  const XalSheetSink* sink = nullptr;
  XalCell cell = {};                    // reused: its text keeps its room from cell to cell
  const XalFileView* mapped = nullptr;  // the file `text` stands in, when it does
  size_t released = 0;                  // its pages before this are handed back
};

constexpr size_t kReleaseStep = size_t{4} << 20;

// Hands back the pages of the file that the cursor has passed.
void releasePassed(CsvCursor* cursor) {
  if (cursor->mapped == nullptr || cursor->at - cursor->released < kReleaseStep) return;
  const size_t offset = static_cast<size_t>(cursor->text.data() - cursor->mapped->data) + cursor->at;
  xal::file_view::releaseBefore(*cursor->mapped, offset);
  cursor->released = cursor->at;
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
    const size_t quote = text.find('"', cursor->at);
    const std::string_view run = text.substr(cursor->at, quote - cursor->at);
    cursor->line += static_cast<uint32_t>(std::count(run.begin(), run.end(), '\n'));
    field->append(run);
    if (quote == std::string_view::npos) {
      cursor->at = text.size();
      return false;
    }
    cursor->at = quote + 1;
    if (cursor->at < text.size() && text[cursor->at] == '"') {
      field->push_back('"');
      ++cursor->at;
      continue;
    }
    return true;
  }
  return false;
}

// Everything up to the next delimiter or record end, appended as it stands.
void readPlain(CsvCursor* cursor, char delimiter, std::string* field) {
  const std::string_view text = cursor->text;
  size_t stop = cursor->at;
  while (stop < text.size() && text[stop] != delimiter && text[stop] != '\n' && text[stop] != '\r') ++stop;
  field->append(cursor->text.substr(cursor->at, stop - cursor->at));
  cursor->at = stop;
}

XalSheetResult keepCell(CsvCursor* cursor, std::string* field, std::string* error) {
  XalSheetResult result = XAL_SHEET_OK;
  if (!field->empty()) {
    XalCell& cell = cursor->cell;
    cell.row = cursor->row;
    cell.column = cursor->column;
    std::swap(cell.text, *field);
    if (!cursor->sink->cell(cursor->sink->context, cell, error)) result = XAL_SHEET_TOO_LARGE;
    std::swap(cell.text, *field);
  }
  field->clear();
  return result;
}

XalSheetResult readText(std::string_view text, char delimiter, const XalSheetSink& sink, std::string* error,
                        const XalFileView* mapped) {
  CsvCursor cursor{text};
  cursor.sink = &sink;
  cursor.mapped = mapped;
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
    if (const XalSheetResult kept = keepCell(&cursor, &field, error); kept != XAL_SHEET_OK) return kept;
    if (cursor.at >= text.size()) break;
    if (text[cursor.at] == delimiter) {
      ++cursor.at;
      ++cursor.column;
      continue;
    }
    skipRecordEnd(&cursor);
    ++cursor.row;
    cursor.column = 0;
    releasePassed(&cursor);
  }
  return XAL_SHEET_OK;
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
  XalWorkbook workbook;
  XalSheetCollection collection{&workbook, {}};
  const XalSheetResult result = readInto(bytes, delimiter, xal::sheet::collector(&collection), error);
  if (!workbook.sheets.empty()) {
    std::string name = std::move(sheet->name);
    *sheet = std::move(workbook.sheets.front());
    sheet->name = std::move(name);
  }
  return result;
}

XalSheetResult readInto(std::string_view bytes, char delimiter, const XalSheetSink& sink, std::string* error,
                        const XalFileView* mapped) {
  const XalEncoding encoding = xal::text_encoding::detect(bytes);
  std::string converted;  // UTF-8 is read where it stands, only its byte order mark left out
  std::string_view text = bytes.substr(encoding == XAL_ENCODING_UTF8 && bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0);
  if (encoding != XAL_ENCODING_UTF8) {
    if (!xal::text_encoding::toUtf8(bytes, encoding, &converted, error)) return XAL_SHEET_CORRUPT;
    text = converted;
    if (mapped != nullptr) xal::file_view::releaseBefore(*mapped, mapped->size);  // read through once
    mapped = nullptr;
  }
  sink.begin(sink.context, "");
  const XalSheetResult result = readText(text, delimiter, sink, error, mapped);
  sink.end(sink.context, {});
  return result;
}

}  // namespace xal::csv_reader
