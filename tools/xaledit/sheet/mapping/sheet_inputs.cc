// The conversion's messages are printed as the file is loaded, before the
// check's own, so a designer reads the cell faults first.
#include "tools/xaledit/sheet/mapping/sheet_inputs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "tools/xaledit/check/report_print.h"
#include "tools/xaledit/sheet/formats/workbook_file.h"
#include "tools/xaledit/sheet/mapping/sheet_sources.h"

namespace xal::sheet {

namespace {

const char* levelWord(XalLevel level) {
  return level == XAL_LEVEL_ERROR ? "error" : level == XAL_LEVEL_WARNING ? "warning" : "note";
}

void printOne(FILE* out, const XalCellMap& cells, uint64_t spot, XalLevel level, std::string_view name,
              const std::string& message, const std::string& hint, bool json) {
  const std::string where = xal::cell_map::where(cells, spot);
  if (json) {
    const std::string cell = where.size() > cells.file.size() ? where.substr(cells.file.size() + 1) : std::string();
    std::fprintf(out, "{\"file\":%s,\"cell\":%s,\"level\":\"%s\",\"name\":%s,\"message\":%s,\"hint\":%s}\n",
                 xal::check::jsonString(cells.file).c_str(), xal::check::jsonString(cell).c_str(), levelWord(level),
                 xal::check::jsonString(name).c_str(), xal::check::jsonString(message).c_str(),
                 xal::check::jsonString(hint).c_str());
    return;
  }
  const std::string tail = level == XAL_LEVEL_ERROR || name.empty() ? "" : " [-W" + std::string(name) + "]";
  std::fprintf(out, "%s: %s: %s%s\n", where.c_str(), levelWord(level), message.c_str(), tail.c_str());
  if (!hint.empty()) std::fprintf(out, " hint: %s\n", hint.c_str());
}

}  // namespace

std::string inputsHelp(char lineBreak) {
  std::string help =
      readsWorkbooks()
          ? "Spreadsheets: an .ods or .xlsx workbook (one sheet per table, named for it: talk, characters ...) or a\n"
            "CSV or TSV export (named for its table: talk.csv ...) is read as the tables it holds; their\n"
            "diagnostics name the cell (game.ods:talk!E17:)."
          : "Spreadsheets: this build reads CSV and TSV exports (one table each, named for it: talk.csv ...), not\n"
            ".ods or .xlsx workbooks; their diagnostics name the cell (talk.csv:E17:).";
  for (char& c : help) {
    if (c == '\n') c = lineBreak;
  }
  return help;
}

bool isSheetInput(const std::string& path) { return isSheetFile(path); }

std::vector<std::string> inputsIn(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.' || name[0] == '~')
      continue;  // hidden files and the lock files of office programs
    if (!isSheetFile(name) || !entry.is_regular_file(error)) continue;
    found.push_back(folder == "." ? name : (std::filesystem::path(folder) / name).string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

bool loadInputs(const std::string& path, XalTableKind kind, const char* program, FILE* out,
                std::vector<XalSheetInput>* inputs) {
  XalSheetSources sources;
  readSources(path, kind, &sources);
  printMessages(sources, program, out);
  if (sources.result != XAL_SHEET_OK) return false;
  for (const XalSheetMessage& message : sources.messages) {
    if (message.level == XAL_SHEET_ERROR) return false;  // two sheets for one table: which is meant is unclear
  }
  for (XalSheetTable& table : sources.tables) {
    XalSheetInput input;
    input.name = table.cells.sheet.empty() ? path : path + ":" + table.cells.sheet;
    input.file = path;
    input.kind = table.kind;
    input.bytes = std::move(table.bytes);
    input.cells = std::make_shared<const XalCellMap>(std::move(table.cells));
    input.errors = table.errors;
    inputs->push_back(std::move(input));
  }
  return true;
}

void printAtCells(FILE* out, const XalCellMap& cells, const XalDiagnostics& diagnostics, bool json) {
  for (const XalDiagnostic& d : diagnostics) {
    const std::string_view name = xal::check::info(d.name).name;
    printOne(out, cells, d.offset + d.advance, d.level, d.level == XAL_LEVEL_ERROR && !json ? "" : name, d.message,
             d.hint, json);
    if (!d.relatedMessage.empty())
      printOne(out, cells, d.relatedOffset, XAL_LEVEL_NOTE, {}, d.relatedMessage, "", json);
  }
}

}  // namespace xal::sheet
