// The conversion's messages are printed as the file is loaded, before the
// check's own, so a designer reads the cell faults first.
#include "tools/xaledit/sheet/mapping/sheet_inputs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "tools/xaledit/sheet/formats/workbook_file.h"
#include "tools/xaledit/sheet/mapping/sheet_sources.h"

namespace xal::sheet {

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
  // Given an error code, the iterator of a folder that cannot be opened starts at its end, so the
  // list comes back empty instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.' || name[0] == '~')
      continue;  // hidden files and the lock files of office programs
    if (!isSheetFile(name) || !entry.is_regular_file(error)) continue;
    found.push_back(folder == "." ? name : (std::filesystem::path(folder) / name).string());
  }
  // Directory order is unspecified; sorting makes it repeatable.
  std::sort(found.begin(), found.end());
  return found;
}

bool loadInputs(const std::string& path, XalTableKind kind, const char* program, FILE* out,
                std::vector<XalSheetInput>* inputs) {
  XalSheetSources sources;
  readSources(path, kind, &sources);
  // Printed before the result is looked at, because this call also prints why a file could not be
  // read.
  printMessages(sources, program, out);
  if (sources.result != XAL_SHEET_OK) return false;
  // Only messages about the file as a whole refuse it here. A table with errors of its own is
  // still appended, and carries their count in `errors`.
  for (const XalSheetMessage& message : sources.messages) {
    if (message.level == XAL_SHEET_ERROR) return false;  // two sheets for one table: which is meant is unclear
  }
  for (XalSheetTable& table : sources.tables) {
    XalSheetInput input;
    // The sheet's name is read here, before `table.cells` is moved from below.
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

XalSpotNamer cellNamer(std::shared_ptr<const XalCellMap> cells) {
  // The namer holds its own share of the map, so it stays usable after the input is gone.
  return [cells = std::move(cells)](uint64_t offset) {
    const std::string where = xal::cell_map::where(*cells, offset);
    // The file's name and the colon after it are cut off: for "game.ods:talk!E17" the file takes 8
    // bytes, so the cell's name starts at byte 9, "talk!E17". A map without spans gives the file
    // alone, and the cell's name stays empty.
    const size_t file = cells->file.size();
    return XalSpotName{cells->file, where.size() > file ? where.substr(file + 1) : std::string()};
  };
}

}  // namespace xal::sheet
