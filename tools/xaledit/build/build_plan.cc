// Tables found by their conventional names: a folder contributes each of
// characters.txt, talk.txt, clues.txt, commands.txt and deaths.txt that it
// holds (letter case aside), a file is taken with the kind --kind or its name
// gives. A record file goes to the output folder, or beside its table.
#include "tools/xaledit/build/build_plan.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/ascii_case.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/sheet/mapping/sheet_inputs.h"

namespace xal::build {

namespace {

std::string joined(const std::string& folder, const std::string& name) {
  // The current folder adds no prefix, so "." and "talk.txt" give "talk.txt"; "data/" and
  // "talk.txt" give "data/talk.txt" without a doubled slash.
  if (folder.empty() || folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string folderOf(const std::string& path) {
  // A bare "talk.txt" has an empty parent, which becomes "." so that the result always names a
  // folder.
  const std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

// The sources of `kind` in `folder`, whatever the letter case of their names.
std::vector<std::string> tablesIn(const std::string& folder, XalTableKind kind) {
  // With an error code, a folder that cannot be opened gives an iterator already at its end, so it
  // looks like a folder without this table.
  std::error_code error;
  const std::string wanted(xal::table_kind::sourceFileName(kind));
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // Only the name on disk is lowered, so the conventional name must itself be in lower case to
    // match.
    if (xal::ascii_case::lowered(entry.path().filename().string()) != wanted) continue;
    // The path keeps the spelling found on disk, which a case-sensitive system needs to open it. A
    // folder that happens to be called talk.txt is passed over.
    if (entry.is_regular_file(error)) found.push_back(joined(folder, entry.path().filename().string()));
  }
  std::sort(found.begin(), found.end());  // the message names them in the same order on every system
  return found;
}

// The tables of a workbook or export; its own messages are printed as it is read.
XalPlanResult addSheet(const std::string& path, XalTableKind kind, std::vector<XalBuildTable>* tables,
                       std::string* error) {
  std::vector<XalSheetInput> inputs;
  if (!xal::sheet::loadInputs(path, kind, "xaledit build", stderr, &inputs)) {
    *error = path + ": cannot read it as a table";
    return XAL_PLAN_USAGE;
  }
  for (XalSheetInput& input : inputs) {
    // The record path stays empty here; planTables fills it in once all inputs are collected.
    XalBuildTable table{shownPath(input.name), input.kind, {}, {}, {}, 0, {}};
    // Having bytes at all, even an empty string, is what marks a table as a sheet's when
    // planTables picks its home folder.
    table.bytes = std::move(input.bytes);
    table.cells = input.cells;
    table.sheetErrors = input.errors;
    // The folder is taken from the workbook's path because the source is a label such as
    // "game.ods:talk", not a path to take a parent from.
    table.folder = folderOf(path);
    tables->push_back(std::move(table));
  }
  return XAL_PLAN_OK;
}

XalPlanResult addFolder(const std::string& folder, std::vector<XalBuildTable>* tables, std::string* error) {
  size_t found = 0;
  for (const std::string& sheet : xal::sheet::inputsIn(folder)) {
    // One workbook can add several tables, so its share is the growth of the list.
    const size_t before = tables->size();
    if (const XalPlanResult result = addSheet(sheet, XAL_TABLE_UNKNOWN, tables, error); result != XAL_PLAN_OK) {
      return result;
    }
    found += tables->size() - before;
  }
  // A sheet and a text file of the same kind are both accepted at this point; checkDistinctRecords
  // refuses them later if they lead to one record file.
  for (const XalTableKind kind : xal::registry::kinds()) {
    const std::vector<std::string> sources = tablesIn(folder, kind);
    if (sources.empty()) continue;
    if (sources.size() > 1) {
      // On a system whose names ignore letter case they are one file; here either could be the one meant.
      *error = sources[0] + " and " + sources[1] + " differ only in letter case, and both would be the " +
               std::string(xal::table_kind::word(kind)) + " table; keep one of them";
      return XAL_PLAN_USAGE;
    }
    tables->push_back(XalBuildTable{sources[0], kind, {}, {}, {}, 0, {}});
    ++found;
  }
  // The count covers this folder alone, so a folder without tables is an error even when other
  // inputs supplied some.
  if (found > 0) return XAL_PLAN_OK;
  *error = folder + ": no tables here (a folder's tables are " + xal::registry::sourceNamesInWords(" and ") +
           ", and the sheets of its workbooks and exports)";
  return XAL_PLAN_USAGE;
}

XalPlanResult addFile(const std::string& path, XalTableKind forcedKind, std::vector<XalBuildTable>* tables,
                      std::string* error) {
  // Sheets are tested first because they may go on with an unknown kind, which a text table may
  // not.
  if (xal::sheet::isSheetInput(path)) return addSheet(path, forcedKind, tables, error);
  // A forced kind wins over the name: deaths.txt given with the talk kind is planned as a talk
  // table.
  const XalTableKind kind = forcedKind != XAL_TABLE_UNKNOWN ? forcedKind : xal::table_kind::fromFileName(path);
  if (kind == XAL_TABLE_UNKNOWN) {
    *error = path + ": its name does not tell the table's kind; name it " + xal::registry::sourceNamesInWords() +
             ", or give --kind";
    return XAL_PLAN_USAGE;
  }
  // The file is opened just to prove it readable, so a bad path stops the plan early; its contents
  // are not read here.
  std::FILE* readable = std::fopen(path.c_str(), "rb");
  if (readable == nullptr) {
    *error = path + ": cannot read it: " + std::strerror(errno);
    return XAL_PLAN_USAGE;
  }
  std::fclose(readable);
  tables->push_back(XalBuildTable{path, kind, {}, {}, {}, 0, {}});
  return XAL_PLAN_OK;
}

XalPlanResult checkDistinctRecords(const std::vector<XalBuildTable>& tables, std::string* error) {
  for (size_t i = 0; i < tables.size(); ++i) {
    // Each pair is compared once, with j before i, so the message names the tables in input order.
    for (size_t j = 0; j < i; ++j) {
      // The comparison is on the text of the paths: "out/./a" equals "out/a", but a link or an
      // absolute spelling of a relative path is not recognised. The record files need not exist.
      const auto normal = [](const std::string& path) { return std::filesystem::path(path).lexically_normal(); };
      if (normal(tables[i].record) != normal(tables[j].record)) continue;
      *error = tables[j].source + " and " + tables[i].source + " would both write " + tables[i].record +
               "; build them with different -o folders";
      return XAL_PLAN_USAGE;
    }
  }
  return XAL_PLAN_OK;
}

}  // namespace

std::string shownPath(const std::string& path) {
  // "././talk.txt" loses both prefixes, while "./" alone is kept so that the result never becomes
  // empty.
  std::string shown = path;
  while (shown.size() > 2 && shown.compare(0, 2, "./") == 0) shown.erase(0, 2);
  return shown;
}

XalPlanResult planTables(const XalBuildRequest& request, std::vector<XalBuildTable>* tables, std::string* error) {
  // After a usage error the list may still hold tables from earlier inputs, without record paths.
  tables->clear();
  const std::vector<std::string> inputs = request.inputs.empty() ? std::vector<std::string>{"."} : request.inputs;
  for (const std::string& input : inputs) {
    std::error_code statusError;
    // A path whose status cannot be read counts as no folder and goes to addFile, which reports
    // it. The requested kind is passed for files alone.
    const XalPlanResult result = std::filesystem::is_directory(input, statusError)
                                     ? addFolder(input, tables, error)
                                     : addFile(input, request.kind, tables, error);
    if (result != XAL_PLAN_OK) return result;
  }
  for (XalBuildTable& table : *tables) {
    const std::string home = table.bytes ? table.folder : folderOf(table.source);
    const std::string folder = request.outputFolder.empty() ? home : request.outputFolder;
    // For "talk.txt" the home is ".", so the record is "xalTalk.dat"; with the output folder "out"
    // it is "out/xalTalk.dat".
    table.record = shownPath(joined(folder, std::string(xal::table_kind::recordFileName(table.kind))));
  }
  // This has to follow the loop, since it compares the record paths set there.
  return checkDistinctRecords(*tables, error);
}

}  // namespace xal::build
