// The "import" subcommand: each table of a workbook or export written as the
// source table that build compiles from it, byte for byte. Exit status 0 when
// every table was written, 1 when one has an error, 2 for a usage error or a
// file that cannot be read.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <system_error>

#include "tools/registry/table_registry.h"
#include "tools/xaledit/cli/sheet_commands.h"
#include "tools/xaledit/common/exit_status.h"
#include "tools/xaledit/sheet/mapping/sheet_sources.h"
#include "tools/xaledit/sheet/whole_file.h"

namespace xal::sheet {

namespace {

struct ImportOptions {
  std::vector<std::string> inputs;
  std::string outputFolder;
  std::string kind;
};

std::string folderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

int importFile(const std::string& input, const ImportOptions& options) {
  if (!isSheetFile(input)) {
    std::fprintf(stderr, "xaledit import: %s: error: not a workbook (.ods, .xlsx) or export (.csv, .tsv)\n",
                 input.c_str());
    return XAL_EXIT_USAGE;
  }
  XalSheetSources sources;
  readSources(input, xal::table_kind::fromWord(options.kind), &sources);
  printMessages(sources, "xaledit import", stderr);
  if (sources.result != XAL_SHEET_OK) return XAL_EXIT_USAGE;
  for (const XalSheetMessage& message : sources.messages) {
    if (message.level == XAL_SHEET_ERROR) return XAL_EXIT_USAGE;  // two sheets for one table: nothing is written
  }
  const std::string folder = options.outputFolder.empty() ? folderOf(input) : options.outputFolder;
  int status = XAL_EXIT_OK;
  for (const XalSheetTable& table : sources.tables) {
    const std::string where = input + (table.cells.sheet.empty() ? "" : ":" + table.cells.sheet);
    const std::string target = (std::filesystem::path(folder) / xal::table_kind::sourceFileName(table.kind)).string();
    if (table.errors > 0) {
      std::fprintf(stderr, "xaledit import: %s: error: %u %s; %s not written\n", where.c_str(), table.errors,
                   table.errors == 1 ? "error" : "errors", target.c_str());
      status = XAL_EXIT_FAILED;
      continue;
    }
    std::string why;
    if (!writeWhole(target, table.bytes, &why)) {
      std::fprintf(stderr, "xaledit import: %s: error: cannot write %s: %s\n", where.c_str(), target.c_str(),
                   why.c_str());
      status = XAL_EXIT_FAILED;
      continue;
    }
    std::printf("%s -> %s\n", where.c_str(), target.c_str());
  }
  return status;
}

int runImport(const ImportOptions& options) {
  if (!options.outputFolder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(options.outputFolder, error);
    if (!std::filesystem::is_directory(options.outputFolder, error)) {
      std::fprintf(stderr, "xaledit import: %s: error: cannot make the output folder\n", options.outputFolder.c_str());
      return XAL_EXIT_USAGE;
    }
  }
  int status = XAL_EXIT_OK;
  for (const std::string& input : options.inputs) status = std::max(status, importFile(input, options));
  std::fflush(stdout);
  return status;
}

}  // namespace

void addImportCommand(CLI::App* app, int* status) {
  auto options = std::make_shared<ImportOptions>();
  CLI::App* command = app->add_subcommand(
      "import",
      std::string("Write the tables of a workbook or export as the tab-separated tables that the compilers take "
                  "(" +
                  xal::registry::sourceNamesInWords(", ") +
                  "), byte for byte the tables that "
                  "build compiles from it. ") +
          (readsWorkbooks() ? "Reads .ods and .xlsx workbooks (one sheet per table, named for it) and CSV and TSV "
                              "exports (one table each, named for it). "
                            : "This build reads CSV and TSV exports only (one table each, named for it), not .ods "
                              "or .xlsx workbooks. ") +
          "A header row names the columns; without one they go by position. Exit status: 0 every table written, 1 "
          "a table has an error, 2 a usage error or a file that cannot be read.");
  command->add_option("FILE", options->inputs, "Workbooks and exports")->required();
  command->add_option("-o,--output", options->outputFolder,
                      "Folder of the tables (default: the workbook's own folder); made when missing");
  command->add_option("--kind", options->kind, "The kind of a one-sheet workbook or an export")
      ->check(CLI::IsMember(xal::registry::words()));
  command->callback([options, status] { *status = runImport(*options); });
}

}  // namespace xal::sheet
