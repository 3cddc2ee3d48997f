// The "import" subcommand: each table of a workbook or export written as the
// source table that build compiles from it, byte for byte. Exit status 0 when
// every table was written, 1 when one has an error, 2 for a usage error or a
// file that cannot be read.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "tools/registry/table_registry.h"
#include "tools/xaledit/cli/sheet_commands.h"
#include "tools/xaledit/common/exit_status.h"
#include "tools/xaledit/platform/write_over.h"
#include "tools/xaledit/sheet/mapping/sheet_sources.h"

namespace xal::sheet {

namespace {

// Writes the tables found in workbooks and exports as source table files, one file per table.
// runImport prepares the output folder and calls importFile for the inputs in order; importFile
// reads the whole input, rejects it if the reading reports an error, and then passes its
// error-free tables to writeTable. That looks at the target before it writes, so that an existing
// file is compared with the new bytes. Statuses travel upward by std::max, so one failure does not
// stop later tables or inputs yet still shows in the exit status.
struct ImportOptions {
  std::vector<std::string> inputs;
  std::string outputFolder;
  std::string kind;
  bool force = false;  // a table that differs from the sheet's, or a read-only one, is replaced too
};

// A bare file name has an empty parent path, which becomes the current folder: "book.ods" gives
// ".", "data/book.ods" gives "data".
std::string folderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// The rule for an existing table: what was written in it is not lost without --force.
std::string differsWhy(const XalWriteTarget& existing, const std::string& bytes) {
  // An empty answer means that nothing would be lost: the target does not exist, or it holds
  // exactly these bytes.
  if (!existing.file.exists || existing.bytes == bytes) return {};
  return "it differs from what the sheet gives from line " +
         std::to_string(xal::write_over::firstDifferentLine(existing.bytes, bytes)) +
         " on, and what was written in it would be lost (give --force to replace it, or -o to import into another "
         "folder)";
}

// Writes one table's bytes at `target`; the exit status it asks for.
int writeTable(const std::string& where, const std::string& target, const std::string& bytes, bool force) {
  XalWriteTarget existing;
  std::string why;
  XalWriteOutcome outcome;
  // look must fill `existing` before differsWhy can compare it with the new bytes. When look
  // fails, its reason is put into the outcome as a refusal, so that the switch below reports both
  // cases in the same way.
  if (xal::write_over::look(target, &existing, &why)) {
    outcome = xal::write_over::write(existing, bytes, XalWriteRules{"import", force, differsWhy(existing, bytes)});
  } else {
    outcome.result = XAL_WRITE_REFUSED;
    outcome.why = why;
  }
  // The notes are printed before the result is examined, so they appear for a refused or failed
  // write as well.
  for (const std::string& note : outcome.notes) std::fprintf(stderr, "xaledit import: note: %s\n", note.c_str());
  switch (outcome.result) {
    case XAL_WRITE_WRITTEN:
      std::printf("%s -> %s\n", where.c_str(), target.c_str());
      return XAL_EXIT_OK;
    case XAL_WRITE_UNCHANGED:
      std::printf("%s -> %s (unchanged)\n", where.c_str(), target.c_str());
      return XAL_EXIT_OK;
    case XAL_WRITE_REFUSED:
      std::fprintf(stderr, "xaledit import: %s: error: will not write over %s: %s\n", where.c_str(), target.c_str(),
                   outcome.why.c_str());
      return XAL_EXIT_FAILED;
    // Leaves for the message after the switch, which also gives the function a return when no case
    // matches.
    case XAL_WRITE_FAILED:
      break;
  }
  std::fprintf(stderr, "xaledit import: %s: error: cannot write %s: %s\n", where.c_str(), target.c_str(),
               outcome.why.c_str());
  return XAL_EXIT_FAILED;
}

// Errors of the input as a whole return before a table is written. From the table loop on, a table
// succeeds or fails by itself and the others are still tried.
int importFile(const std::string& input, const ImportOptions& options) {
  if (!isSheetFile(input)) {
    std::fprintf(stderr, "xaledit import: %s: error: not a workbook (.ods, .xlsx) or export (.csv, .tsv)\n",
                 input.c_str());
    return XAL_EXIT_USAGE;
  }
  XalSheetSources sources;
  readSources(input, xal::table_kind::fromWord(options.kind), &sources);
  // Printed before the result is tested, because a failed read returns on the next line and its
  // messages would otherwise be lost.
  printMessages(sources, "xaledit import", stderr);
  if (sources.result != XAL_SHEET_OK) return XAL_EXIT_USAGE;
  for (const XalSheetMessage& message : sources.messages) {
    if (message.level == XAL_SHEET_ERROR) return XAL_EXIT_USAGE;  // two sheets for one table: nothing is written
  }
  const std::string folder = options.outputFolder.empty() ? folderOf(input) : options.outputFolder;
  int status = XAL_EXIT_OK;
  for (const XalSheetTable& table : sources.tables) {
    // Messages name the sheet when the table has one, as in "book.ods:Sheet1", and only the input
    // when the sheet name is empty.
    const std::string where = input + (table.cells.sheet.empty() ? "" : ":" + table.cells.sheet);
    // The file name comes from the table's kind alone, not from the sheet or the input. Two inputs
    // with a table of the same kind and the same folder therefore share a target, and the second
    // meets the first one's file as an existing table.
    const std::string target = (std::filesystem::path(folder) / xal::table_kind::sourceFileName(table.kind)).string();
    // A table with errors is skipped and its target stays untouched; the loop goes on, and the
    // failed status is remembered.
    if (table.errors > 0) {
      std::fprintf(stderr, "xaledit import: %s: error: %u %s; %s not written\n", where.c_str(), table.errors,
                   table.errors == 1 ? "error" : "errors", target.c_str());
      status = XAL_EXIT_FAILED;
      continue;
    }
    const int written = writeTable(where, target, table.bytes, options.force);
    status = std::max(status, written);
  }
  return status;
}

int runImport(const ImportOptions& options) {
  if (!options.outputFolder.empty()) {
    std::error_code error;
    // The error_code form does not throw, and its result is not read here: the is_directory test
    // below decides. That accepts a folder that was already there and rejects a path that names a
    // plain file.
    std::filesystem::create_directories(options.outputFolder, error);
    if (!std::filesystem::is_directory(options.outputFolder, error)) {
      std::fprintf(stderr, "xaledit import: %s: error: cannot make the output folder\n", options.outputFolder.c_str());
      return XAL_EXIT_USAGE;
    }
  }
  int status = XAL_EXIT_OK;
  // The worst input decides: statuses 0, 2 and 1 give 2, and the third input is still imported
  // after the second one failed.
  for (const std::string& input : options.inputs) status = std::max(status, importFile(input, options));
  std::fflush(stdout);
  return status;
}

}  // namespace

void addImportCommand(CLI::App* app, int* status) {
  // Shared with the callback, which runs during the parse, when this function has already
  // returned.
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
          "A header row names the columns; without one they go by position. A table that is there already is "
          "left untouched when it holds the same bytes, and replaced only with --force when it differs (it may hold "
          "edits) or is read-only; one open in LibreOffice never. Exit status: 0 every table written, 1 a table has "
          "an error or was not written, 2 a usage error or a file that cannot be read.");
  command->add_option("FILE", options->inputs, "Workbooks and exports")->required();
  command->add_option("-o,--output", options->outputFolder,
                      "Folder of the tables (default: the workbook's own folder); made when missing");
  // The check refuses other words while parsing, so importFile hands fromWord either a registered
  // word or the empty string of an option not given.
  command->add_option("--kind", options->kind, "The kind of a one-sheet workbook or an export")
      ->check(CLI::IsMember(xal::registry::words()));
  command->add_flag("--force", options->force,
                    "Replace a table that differs from what the sheet gives (its edits are lost), or a read-only one");
  command->callback([options, status] { *status = runImport(*options); });
}

}  // namespace xal::sheet
