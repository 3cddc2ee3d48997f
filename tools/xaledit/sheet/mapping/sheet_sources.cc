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

XalSheetMessage leftOutMessage(const std::string& name, const std::string& missing) {
  if (missing.empty()) {
    return XalSheetMessage{
        XAL_SHEET_NOTE, UINT32_MAX, UINT32_MAX,
        "sheet '" + name + "' is named for no table (characters, talk, clues, commands, deaths) and is left out"};
  }
  return XalSheetMessage{XAL_SHEET_WARNING, UINT32_MAX, UINT32_MAX,
                         "sheet '" + name +
                             "' is named for no table and is left out, while the workbook has no sheet for " + missing +
                             ": a sheet holds a table when it is named for it: characters, talk, clues, commands or "
                             "deaths (singular or plural, letter case aside, or the table's file name, such as "
                             "talk.txt)"};
}

// A file's sheets as its reader meets them: each converted as it is read.
struct Reading {
  XalSheetSources* sources = nullptr;
  XalTableKind given = XAL_TABLE_UNKNOWN;               // the kind of every sheet, when it applies
  std::vector<XalTableKind> kinds;                      // of the sheets so far
  std::vector<std::pair<std::string, size_t>> leftOut;  // a sheet's name, where its message goes
  XalTableConversion conversion;
  bool converting = false;
  // An export's table is no longer than the export and a little more (a
  // comma ending each list): room for it is taken at once, not doubled as it grows.
  size_t room = 0;
};

void readingBegin(void* context, const std::string& name) {
  auto* reading = static_cast<Reading*>(context);
  XalSheetSources* sources = reading->sources;
  const XalTableKind kind = reading->given != XAL_TABLE_UNKNOWN ? reading->given
                            : name.empty() ? xal::table_columns::kindOfSheet(baseName(sources->file))
                                           : xal::table_columns::kindOfSheet(name);
  reading->kinds.push_back(kind);
  reading->converting = false;
  if (kind == XAL_TABLE_UNKNOWN) {
    reading->leftOut.emplace_back(name, sources->messages.size());
    return;
  }
  for (const XalSheetTable& table : sources->tables) {
    if (table.kind != kind) continue;
    fileMessage(sources, XAL_SHEET_ERROR,
                "sheet '" + name + "' is a second " + std::string(xal::table_kind::word(kind)) +
                    " table; only one sheet can hold each table");
    return;
  }
  sources->tables.push_back(XalSheetTable{});
  startTable(&reading->conversion, kind, sources->file, name, &sources->tables.back());
  sources->tables.back().bytes.reserve(reading->room);
  reading->converting = true;
}

bool readingCell(void* context, const XalCell& cell, std::string* error) {
  auto* reading = static_cast<Reading*>(context);
  return !reading->converting || addCell(&reading->conversion, cell, error);
}

void readingEnd(void* context, const std::vector<XalMerge>& merges) {
  auto* reading = static_cast<Reading*>(context);
  if (reading->converting) finishTable(&reading->conversion, merges);
  reading->converting = false;
}

// The notes (or warnings) of the sheets left out, where they were met.
void sayLeftOut(Reading* reading) {
  const std::string missing = tablesWithoutSheet(reading->kinds);
  std::vector<XalSheetMessage>& messages = reading->sources->messages;
  for (size_t i = reading->leftOut.size(); i-- > 0;) {
    const auto& [name, at] = reading->leftOut[i];
    messages.insert(messages.begin() + static_cast<ptrdiff_t>(at), leftOutMessage(name, missing));
  }
}

// The sheets of a file mapped whole, converted as they are read.
void readMapped(const XalFileView& view, XalSheetFileType type, XalTableKind kind, XalSheetSources* sources) {
  const std::string_view bytes = xal::file_view::bytes(view);
  const bool isExport = type == XAL_SHEET_FILE_CSV || type == XAL_SHEET_FILE_TSV;
  Reading reading;
  reading.sources = sources;
  reading.given = isExport ? kind : XAL_TABLE_UNKNOWN;
  reading.room = isExport ? bytes.size() + bytes.size() / 16 + kTableEnd.size() : 0;
  const XalSheetSink sink{&reading, readingBegin, readingCell, readingEnd};
  if (isExport || kind == XAL_TABLE_UNKNOWN) {
    sources->result = readBytesInto(bytes, type, sink, &sources->error, &view);
  } else {
    XalWorkbook workbook;
    sources->result = readBytes(bytes, type, &workbook, &sources->error);
    if (workbook.sheets.size() == 1) reading.given = kind;
    for (const XalSheet& sheet : workbook.sheets) {
      if (sources->result != XAL_SHEET_OK) break;
      readingBegin(&reading, sheet.name);
      for (const XalCell& cell : sheet.cells) {
        if (!readingCell(&reading, cell, &sources->error)) {
          sources->result = XAL_SHEET_TOO_LARGE;
          break;
        }
      }
      readingEnd(&reading, sheet.merges);
    }
  }
  if (sources->result != XAL_SHEET_OK) {
    sources->tables.clear();
    return;
  }
  sayLeftOut(&reading);
  if (sources->tables.empty() && sources->messages.empty()) {
    fileMessage(sources, XAL_SHEET_ERROR, "it holds no sheet");
  }
}

}  // namespace

bool isSheetFile(const std::string& path) { return fileType(path) != XAL_SHEET_FILE_NONE; }

// A workbook's sheets are converted as they are read, except under --kind,
// which names the kind of a workbook's only sheet: such a workbook is read
// whole first to know whether it has only one.
void readSources(const std::string& path, XalTableKind kind, XalSheetSources* sources) {
  *sources = XalSheetSources{};
  sources->file = path;
  const XalSheetFileType type = fileType(path);
  const bool isExport = type == XAL_SHEET_FILE_CSV || type == XAL_SHEET_FILE_TSV;
  if (isExport && kind == XAL_TABLE_UNKNOWN && xal::table_columns::kindOfSheet(baseName(path)) == XAL_TABLE_UNKNOWN) {
    sources->result = XAL_SHEET_UNSUPPORTED;
    sources->error =
        "its name does not tell the table's kind; name it characters.csv, talk.csv, clues.csv, "
        "commands.csv or deaths.csv (or .tsv), or give --kind";
    return;
  }
  XalFileView view;
  sources->result = mapWhole(path, &view, &sources->error);
  if (sources->result != XAL_SHEET_OK) return;
  readMapped(view, type, kind, sources);
  xal::file_view::close(&view);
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
