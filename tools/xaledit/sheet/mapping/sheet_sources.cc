// A sheet named for no table (a designer's notes, a summary) is left out with
// a note; two sheets for one table are an error, since only one can be built.
#include "tools/xaledit/sheet/mapping/sheet_sources.h"

#include "tools/xaledit/sheet/mapping/table_columns.h"

namespace xal::sheet {

namespace {

std::string baseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = base.rfind('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

XalTableKind kindOf(const XalSheetSources& sources, const XalWorkbook& workbook, const XalSheet& sheet,
                    XalTableKind given) {
  if (given != XAL_TABLE_UNKNOWN && workbook.sheets.size() == 1) return given;
  const bool isExport = sheet.name.empty();  // a CSV or TSV file: its name tells the kind
  return xal::table_columns::kindOfSheet(isExport ? baseName(sources.file) : sheet.name);
}

void fileMessage(XalSheetSources* sources, XalSheetLevel level, std::string text) {
  sources->messages.push_back(XalSheetMessage{level, UINT32_MAX, UINT32_MAX, std::move(text)});
}

}  // namespace

bool isSheetFile(const std::string& path) { return fileType(path) != XAL_SHEET_FILE_NONE; }

void readSources(const std::string& path, XalTableKind kind, XalSheetSources* sources) {
  *sources = XalSheetSources{};
  sources->file = path;
  XalWorkbook workbook;
  sources->result = readFile(path, &workbook, &sources->error);
  if (sources->result != XAL_SHEET_OK) return;
  for (const XalSheet& sheet : workbook.sheets) {
    const XalTableKind sheetKind = kindOf(*sources, workbook, sheet, kind);
    if (sheetKind == XAL_TABLE_UNKNOWN && sheet.name.empty()) {  // an export: the file is of no use
      sources->result = XAL_SHEET_UNSUPPORTED;
      sources->error =
          "its name does not tell the table's kind; name it characters.csv, talk.csv, clues.csv, "
          "commands.csv or deaths.csv (or .tsv), or give --kind";
      return;
    }
    if (sheetKind == XAL_TABLE_UNKNOWN) {
      fileMessage(sources, XAL_SHEET_NOTE,
                  "sheet '" + sheet.name +
                      "' is named for no table (characters, talk, clues, commands, deaths) and is left out");
      continue;
    }
    bool twice = false;
    for (const XalSheetTable& table : sources->tables) twice = twice || table.kind == sheetKind;
    if (twice) {
      fileMessage(sources, XAL_SHEET_ERROR,
                  "sheet '" + sheet.name + "' is a second " + std::string(xal::table_kind::word(sheetKind)) +
                      " table; only one sheet can hold each table");
      continue;
    }
    sources->tables.push_back(XalSheetTable{});
    toTable(sheet, sheetKind, path, &sources->tables.back());
  }
  if (sources->tables.empty() && sources->messages.empty()) {
    fileMessage(sources, XAL_SHEET_ERROR, "it holds no sheet");
  }
}

unsigned printMessages(const XalSheetSources& sources, const char* program, FILE* out) {
  unsigned errors = 0;
  if (sources.result != XAL_SHEET_OK) {
    std::fprintf(out, "%s: %s: error: %s\n", program, sources.file.c_str(), sources.error.c_str());
    return 1;
  }
  auto print = [&](const std::string& where, const XalSheetMessage& message) {
    const bool error = message.level == XAL_SHEET_ERROR;
    errors += error ? 1 : 0;
    std::fprintf(out, "%s: %s: %s\n", where.c_str(), error ? "error" : "note", message.text.c_str());
  };
  for (const XalSheetMessage& message : sources.messages) print(sources.file, message);
  for (const XalSheetTable& table : sources.tables) {
    for (const XalSheetMessage& message : table.messages) {
      const std::string cell = cellName(message.row, message.column);
      print(sources.file + ":" + (table.cells.sheet.empty() ? cell : table.cells.sheet + "!" + cell), message);
    }
  }
  return errors;
}

}  // namespace xal::sheet
