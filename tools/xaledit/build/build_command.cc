// The "build" subcommand: checks every table together, then writes the record
// file of each table that has no error. One line per table written on
// standard output, diagnostics on standard error; exit status 0 when every
// table was written, 1 when one was not, 2 for a usage error or a table that
// cannot be read.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "build/build.h"
#include "build/build_plan.h"
#include "build/compile_table.h"
#include "build/output_guard.h"
#include "check/check_tables.h"
#include "common/color_choice.h"
#include "common/exit_status.h"
#include "sheet/sheet_inputs.h"
#include "table_registry.h"

namespace xal::build {

namespace {

// The callback set up by addCommand passes the parsed options to runBuild, which plans the tables,
// checks those without cell errors in one call, and then gives each table and its report to
// buildTable. No record file is written before that joint check has ended. buildTable turns each
// refusal into an exit status instead of stopping the run, so one bad table does not keep the
// others from being written.
struct BuildOptions {
  std::vector<std::string> inputs;
  std::string outputFolder;
  std::string kind;
  bool werror = false;
};

constexpr int kBuilt = XAL_EXIT_OK;
constexpr int kNotBuilt = XAL_EXIT_FAILED;
constexpr int kUsage = XAL_EXIT_USAGE;

std::string counted(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

void reportNotBuilt(const XalBuildTable& table, const std::string& why) {
  std::fprintf(stderr, "xaledit build: %s: error: %s; %s not written\n", table.source.c_str(), why.c_str(),
               table.record.c_str());
}

// The answer rests on is_directory, not on create_directories, which also returns false when the
// folder was already there. An empty name means that no output folder was asked for, so there is
// nothing to make.
bool makeOutputFolder(const std::string& folder) {
  if (folder.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (std::filesystem::is_directory(folder, error)) return true;
  std::fprintf(stderr, "xaledit build: %s: error: cannot make the output folder\n", folder.c_str());
  return false;
}

// Writes one checked table; the exit status it asks for.
int buildTable(const XalBuildTable& table, const XalCheckReport& report, const std::vector<std::string>& sources,
               bool werror) {
  if (report.unreadable) return kUsage;  // the check has said why
  // This test must come before the report's counts: a table with cell errors skipped the check and
  // arrives with an empty report, which would pass as having no errors.
  if (table.sheetErrors > 0) {
    reportNotBuilt(table, counted(table.sheetErrors, "cell", "cells") + " it cannot hold");
    return kNotBuilt;
  }
  // With 0 errors and 2 warnings the table is written, unless werror is set; then the reason reads
  // "2 warnings under --werror".
  if (report.errors > 0 || (werror && report.warnings > 0)) {
    reportNotBuilt(table, report.errors > 0 ? counted(report.errors, "error", "errors")
                                            : counted(report.warnings, "warning", "warnings") + " under --werror");
    return kNotBuilt;
  }
  XalOutputTarget target;
  std::string why;
  if (!checkOutput(table.record, table.kind, sources, &target, &why)) {
    std::fprintf(stderr, "xaledit build: %s: error: will not write over %s: %s\n", table.source.c_str(),
                 table.record.c_str(), why.c_str());
    return kNotBuilt;
  }
  // The pointer leads into the table's own optional, so the table must outlive the call; null
  // makes the compiler read from the source path instead.
  const XalCompileOutcome outcome =
      compileTable(table.source, table.kind, target, table.bytes ? &*table.bytes : nullptr);
  if (outcome.result != XAL_COMPILE_WRITTEN) {
    const std::string compiler(xal::kinds::compilerName(table.kind));
    reportNotBuilt(table, outcome.result == XAL_COMPILE_REJECTED ? compiler + " stops on it: " + outcome.message
                                                                 : outcome.message);
    return kNotBuilt;
  }
  std::string line = table.source + " -> " + table.record + ": " + counted(outcome.records, "record", "records");
  if (report.warnings > 0) line += ", " + counted(report.warnings, "warning", "warnings");
  std::printf("%s\n", line.c_str());
  return kBuilt;
}

int runBuild(const BuildOptions& options) {
  XalBuildRequest request{options.inputs, options.outputFolder, xal::kinds::fromWord(options.kind)};
  std::vector<XalBuildTable> tables;
  std::string error;
  // Planning comes before makeOutputFolder, so a request that cannot be planned leaves no new
  // folder behind.
  if (planTables(request, &tables, &error) != XAL_PLAN_OK) {
    std::fprintf(stderr, "xaledit build: error: %s\n", error.c_str());
    return kUsage;
  }
  if (!makeOutputFolder(options.outputFolder)) return kUsage;
  std::vector<XalCheckTable> checked;
  std::vector<std::string> sources;
  for (const XalBuildTable& table : tables) {
    if (table.sheetErrors > 0) continue;  // refused at its cells already
    checked.push_back(table.bytes ? XalCheckTable{table.source, table.kind, *table.bytes}
                                  : XalCheckTable{table.source, table.kind});
    checked.back().cells = table.cells;
    // Tables converted from a sheet are listed by the file their cells came from. buildTable hands
    // the whole list to checkOutput, because one table's record path could name another table's
    // input.
    sources.push_back(table.cells != nullptr ? table.cells->file : table.source);
  }
  XalCheckOptions checkOptions;
  checkOptions.werror = options.werror;
  checkOptions.color = xal::color_choice::forStandardError();
  const std::vector<XalCheckReport> reports = xal::check::checkTables(checked, checkOptions, stderr);
  int status = kBuilt;
  // The reports hold no entry for tables refused at their cells, so checkedAt moves only for
  // checked ones. With three tables and the second refused, tables 0 and 2 take reports 0 and 1,
  // and table 1 gets an empty report.
  for (size_t i = 0, checkedAt = 0; i < tables.size(); ++i) {
    const bool wasChecked = tables[i].sheetErrors == 0;
    const XalCheckReport report = wasChecked && checkedAt < reports.size() ? reports[checkedAt++] : XalCheckReport{};
    const int tableStatus = buildTable(tables[i], report, sources, options.werror);
    // The highest status wins, which relies on the exit codes growing with severity: statuses 0, 2
    // and 1 end as 2.
    if (tableStatus > status) status = tableStatus;
  }
  std::fflush(stdout);
  return status;
}

}  // namespace

void addCommand(CLI::App* app, int* status) {
  // The options are filled and the callback runs during parsing, after this function has returned,
  // so the callback's copy of the shared pointer keeps them alive. The caller must keep status
  // valid until then.
  auto options = std::make_shared<BuildOptions>();
  CLI::App* build = app->add_subcommand(
      "build",
      "Compile the tables of a game folder in one go: all are checked together first, then each table without "
      "an error gets its record file, written to a new file that replaces the old one only once it is "
      "complete. A folder contributes characters.txt, talk.txt, clues.txt, commands.txt and deaths.txt; a "
      "file's kind comes from --kind or its name. An existing output file is replaced only when it is a record "
      "file of the table's kind (or empty), never a source table. " +
          xal::sheet::inputsHelp(' ') +
          " Exit status: 0 every table written, 1 a "
      "table has an error or its record file could not be written, 2 a usage error or a table that cannot be "
      "read.");
  build->add_option("TABLE", options->inputs, "Folders and tables (default: the current folder)");
  build->add_option("-o,--output", options->outputFolder,
                    "Folder of the record files (default: each table's own folder); made when missing");
  // An unknown word is refused during parsing, so runBuild converts either a registered word or,
  // without the option, an empty one.
  build->add_option("--kind", options->kind, "The kind of the tables named as files")
      ->check(CLI::IsMember(xal::registry::words()));
  build->add_flag("--werror", options->werror, "A table with a warning is not written either");
  build->callback([options, status] { *status = runBuild(*options); });
}

}  // namespace xal::build
