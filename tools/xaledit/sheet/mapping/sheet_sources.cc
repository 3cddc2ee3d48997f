// A sheet named for no table (a designer's notes, a summary) is left out with
// a note, or a warning when a table has no sheet (maybe it is that one, named
// otherwise); two sheets for one table are an error, since only one can be built.
#include "tools/xaledit/sheet/mapping/sheet_sources.h"

#include "tools/registry/table_registry.h"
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

// "talk and clues": the tables that no sheet of `kinds` holds.
std::string tablesWithoutSheet(const std::vector<XalTableKind>& kinds) {
  std::vector<std::string> missing;
  for (const XalTableKind kind : xal::registry::kinds()) {
    bool found = false;
    for (const XalTableKind sheetKind : kinds) found = found || sheetKind == kind;
    const std::string_view file = xal::table_kind::sourceFileName(kind);
    if (!found) missing.emplace_back(file.substr(0, file.rfind('.')));
  }
  std::string words;
  for (size_t i = 0; i < missing.size(); ++i) {
    words += i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ";
    words += missing[i];
  }
  return words;
}

void sayLeftOut(XalSheetSources* sources, const std::string& name, const std::string& missing) {
  if (missing.empty()) {
    fileMessage(
        sources, XAL_SHEET_NOTE,
        "sheet '" + name + "' is named for no table (characters, talk, clues, commands, deaths) and is left out");
    return;
  }
  fileMessage(sources, XAL_SHEET_WARNING,
              "sheet '" + name + "' is named for no table and is left out, while the workbook has no sheet for " +
                  missing +
                  ": a sheet holds a table when it is named for it: characters, talk, clues, commands or deaths "
                  "(singular or plural, letter case aside, or the table's file name, such as talk.txt)");
}

}  // namespace

bool isSheetFile(const std::string& path) { return fileType(path) != XAL_SHEET_FILE_NONE; }

void readSources(const std::string& path, XalTableKind kind, XalSheetSources* sources) {
  *sources = XalSheetSources{};
  sources->file = path;
  XalWorkbook workbook;
  sources->result = readFile(path, &workbook, &sources->error);
  if (sources->result != XAL_SHEET_OK) return;
  std::vector<XalTableKind> kinds;
  for (const XalSheet& sheet : workbook.sheets) kinds.push_back(kindOf(*sources, workbook, sheet, kind));
  const std::string missing = tablesWithoutSheet(kinds);
  for (size_t i = 0; i < workbook.sheets.size(); ++i) {
    const XalSheet& sheet = workbook.sheets[i];
    const XalTableKind sheetKind = kinds[i];
    if (sheetKind == XAL_TABLE_UNKNOWN && sheet.name.empty()) {  // an export: the file is of no use
      sources->result = XAL_SHEET_UNSUPPORTED;
      sources->error =
          "its name does not tell the table's kind; name it characters.csv, talk.csv, clues.csv, "
          "commands.csv or deaths.csv (or .tsv), or give --kind";
      return;
    }
    if (sheetKind == XAL_TABLE_UNKNOWN) {
      sayLeftOut(sources, sheet.name, missing);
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
    const char* level = error ? "error" : message.level == XAL_SHEET_WARNING ? "warning" : "note";
    std::fprintf(out, "%s: %s: %s\n", where.c_str(), level, message.text.c_str());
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
