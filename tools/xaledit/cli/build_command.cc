// The "build" subcommand: checks every table together, then writes the record
// file of each table that has no error. One line per table written on
// standard output, diagnostics on standard error; exit status 0 when every
// table was written, 1 when one was not, 2 for a usage error or a table that
// cannot be read.
#include "tools/xaledit/cli/build_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/registry/table_registry.h"
#include "tools/xaledit/build/build_plan.h"
#include "tools/xaledit/build/compile_table.h"
#include "tools/xaledit/build/output_guard.h"
#include "tools/xaledit/check/check_tables.h"
#include "tools/xaledit/cli/command_line.h"
#include "tools/xaledit/cli/diagnostic_options.h"
#include "tools/xaledit/common/exit_status.h"
#include "tools/xaledit/platform/replace_file.h"
#include "tools/xaledit/sheet/mapping/sheet_inputs.h"
#include "tools/xaledit/translate/translated_tables.h"

namespace xal::build {

namespace {

constexpr char kCommand[] = "xaledit build";

struct BuildOptions {
  std::vector<std::string> inputs;
  std::string outputFolder;
  std::string kind;
  bool force = false;  // a read-only record file is replaced too
  XalDiagnosticArguments diagnostics;
  std::string translation;  // a language's PO file or workbook: its texts in place of the source texts
};

constexpr int kBuilt = XAL_EXIT_OK;
constexpr int kNotBuilt = XAL_EXIT_FAILED;
constexpr int kUsage = XAL_EXIT_USAGE;

std::string counted(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

void reportNotBuilt(const XalBuildTable& table, const std::string& why) {
  std::fprintf(stderr, "%s: %s: error: %s; %s not written\n", kCommand, table.source.c_str(), why.c_str(),
               table.record.c_str());
}

bool makeOutputFolder(const std::string& folder) {
  if (folder.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (std::filesystem::is_directory(folder, error)) return true;
  std::fprintf(stderr, "%s: %s: error: cannot make the output folder\n", kCommand, folder.c_str());
  return false;
}

// Names the temporary files that killed builds left: those removed, and those of a build that still runs.
void printSwept(const std::vector<std::string>& removed, const std::vector<std::string>& kept) {
  for (const std::string& file : removed) {
    std::fprintf(stderr, "%s: note: removed %s, which an earlier build left when it was stopped\n", kCommand,
                 file.c_str());
  }
  for (const std::string& file : kept) {
    std::fprintf(stderr,
                 "%s: note: %s is left by a build that still runs (or cannot be removed); remove it once "
                 "no build runs\n",
                 kCommand, file.c_str());
  }
}

// The temporary files that killed builds left beside `record`: removed, or named when a build still runs.
void sweepLeftovers(const std::string& record) {
  std::vector<std::string> removed;
  std::vector<std::string> kept;
  xal::replace_file::sweepLeftovers(record, &removed, &kept);
  printSwept(removed, kept);
}

// What a table's build did before its check was known: whether its record
// file may be replaced, and its records in a temporary file beside it.
struct PreparedTable {
  bool guarded = false;  // the record file may be replaced
  XalOutputTarget target;
  std::string why;                   // why not
  std::vector<std::string> removed;  // leftovers beside a link's file, swept first
  std::vector<std::string> kept;
  XalCompiledTable compiled;
};

// The guard and the compile of one table, which need nothing of its check:
// they run while the tables are checked, and their temporary file is used
// only when the check lets the table be built.
void prepareTable(const XalBuildTable& table, const std::vector<std::string>& sources, bool force,
                  PreparedTable* prepared) {
  prepared->guarded = checkOutput(table.record, table.kind, sources, force, &prepared->target, &prepared->why);
  if (!prepared->guarded) return;
  // A link's file: its temporary files lie beside it, and are swept before this build makes its own there.
  if (prepared->target.path != table.record) {
    xal::replace_file::sweepLeftovers(prepared->target.path, &prepared->removed, &prepared->kept);
  }
  prepared->compiled = compileBeside(table.source, table.kind, prepared->target, table.bytes ? &*table.bytes : nullptr);
}

// Each checkable table prepared on a thread of its own.
std::vector<std::thread> startPreparing(const std::vector<XalBuildTable>& tables, const std::vector<bool>& skipped,
                                        const std::vector<std::string>& sources, bool force,
                                        std::vector<PreparedTable>* prepared) {
  prepared->resize(tables.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < tables.size(); ++i) {
    if (tables[i].sheetErrors > 0 || skipped[i]) continue;
    threads.emplace_back(prepareTable, std::cref(tables[i]), std::cref(sources), force, &(*prepared)[i]);
  }
  return threads;
}

// Writes one checked table; the exit status it asks for.
int buildTable(const XalBuildTable& table, const XalCheckReport& report, PreparedTable* prepared,
               const XalCheckOptions& checkOptions) {
  if (report.unreadable) return kUsage;  // the check has said why
  if (table.sheetErrors > 0) {
    reportNotBuilt(table, counted(table.sheetErrors, "cell", "cells") + " it cannot hold");
    return kNotBuilt;
  }
  if (report.errors > 0 || (checkOptions.werror && report.warnings > 0)) {
    reportNotBuilt(table, report.errors > 0 ? counted(report.errors, "error", "errors")
                                            : counted(report.warnings, "warning", "warnings") + " under --werror");
    return kNotBuilt;
  }
  if (!prepared->guarded) {
    std::fprintf(stderr, "%s: %s: error: will not write over %s: %s\n", kCommand, table.source.c_str(),
                 table.record.c_str(), prepared->why.c_str());
    return kNotBuilt;
  }
  printSwept(prepared->removed, prepared->kept);
  const XalCompileOutcome outcome = putInPlace(&prepared->compiled, prepared->target);
  if (outcome.result != XAL_COMPILE_WRITTEN) {
    const std::string compiler(xal::table_kind::compilerName(table.kind));
    reportNotBuilt(table, outcome.result == XAL_COMPILE_REJECTED ? compiler + " stops on it: " + outcome.message
                                                                 : outcome.message);
    return kNotBuilt;
  }
  std::string line = table.source + " -> " + table.record + ": " + counted(outcome.records, "record", "records");
  if (report.warnings > 0) line += ", " + counted(report.warnings, "warning", "warnings");
  if (outcome.unchanged) line += " (unchanged)";
  std::printf("%s\n", line.c_str());
  return kBuilt;
}

// The translation of `tables` read and held against their texts, on a thread
// of its own beside the tables' check; nothing is printed yet.
struct Translating {
  std::vector<XalTextSource> sources;
  XalTranslationRun run;
  bool read = false;
  std::thread thread;
};

void startTranslating(const std::string& translation, const XalCheckOptions& checkOptions,
                      const std::vector<XalBuildTable>& tables, Translating* translating) {
  for (const XalBuildTable& table : tables) {
    XalTextSource source{table.source, table.kind, nullptr, {}};
    if (table.cells != nullptr) source.spots = xal::sheet::cellNamer(table.cells);
    if (table.bytes) source.bytes = std::make_shared<const std::string>(*table.bytes);
    translating->sources.push_back(std::move(source));
  }
  translating->thread = std::thread([translation, &checkOptions, translating] {
    translating->read =
        xal::translated_tables::load(translation, translating->sources, checkOptions.disabled, &translating->run);
  });
}

// The tables in the language of `translation`, each translated text in place
// of its source text; `stopped` marks the tables its errors keep from being
// built. The exit status it asks for.
int translateTables(const std::string& translation, const XalCheckOptions& checkOptions, Translating* translating,
                    std::vector<XalBuildTable>* tables, std::vector<bool>* stopped) {
  translating->thread.join();
  const XalTranslationRun& run = translating->run;
  xal::translated_tables::report(run, checkOptions.json, stderr);
  if (!translating->read) {
    stopped->assign(tables->size(), true);
    return run.unreadable ? kUsage : kNotBuilt;
  }
  stopped->assign(tables->size(), false);
  size_t translated = 0, texts = 0;
  for (size_t i = 0; i < tables->size(); ++i) {
    translated += run.check.counts[i].translated;
    texts += run.tables[i].texts.size();
    (*stopped)[i] = xal::translated_tables::stops(run, i, checkOptions.werror);
    if (!(*stopped)[i]) (*tables)[i].bytes = xal::translated_tables::bytesOf(run, i);
  }
  std::printf("%s: %zu of %zu texts translated\n", translation.c_str(), translated, texts);
  return kBuilt;
}

int runBuild(const CLI::App& sub, const BuildOptions& options) {
  XalCheckOptions checkOptions;
  bool listAsked = false;
  if (!xal::diagnostic_options::read(sub, options.diagnostics, kCommand, &checkOptions, &listAsked)) return kUsage;
  if (listAsked) {
    xal::diagnostic_options::listWarnings();
    return kBuilt;
  }
  XalBuildRequest request{options.inputs, options.outputFolder, xal::table_kind::fromWord(options.kind)};
  std::vector<XalBuildTable> tables;
  std::string error;
  if (planTables(request, &tables, &error) != XAL_PLAN_OK) {
    std::fprintf(stderr, "%s: error: %s\n", kCommand, error.c_str());
    return kUsage;
  }
  if (!makeOutputFolder(options.outputFolder)) return kUsage;
  std::vector<XalCheckTable> checked;
  std::vector<std::string> sources;
  for (const XalBuildTable& table : tables) {
    if (table.sheetErrors > 0) continue;  // refused at its cells already
    checked.push_back(table.bytes ? XalCheckTable{table.source, table.kind, *table.bytes}
                                  : XalCheckTable{table.source, table.kind});
    if (table.cells != nullptr) checked.back().spots = xal::sheet::cellNamer(table.cells);
    sources.push_back(table.cells != nullptr ? table.cells->file : table.source);
  }
  for (const XalBuildTable& table : tables) sweepLeftovers(table.record);  // whether or not the table is written
  // The tables are compiled while they are checked; a translation is read beside the check, and
  // its tables compiled once it is held against them.
  const bool translating = !options.translation.empty();
  std::vector<bool> untranslatable(tables.size(), false);
  std::vector<PreparedTable> prepared;
  std::vector<std::thread> preparing;
  Translating translation;
  if (translating) startTranslating(options.translation, checkOptions, tables, &translation);
  if (!translating) preparing = startPreparing(tables, untranslatable, sources, options.force, &prepared);
  const std::vector<XalCheckReport> reports = xal::check::checkTables(checked, checkOptions, stderr);
  int status = kBuilt;
  if (translating) {
    status = translateTables(options.translation, checkOptions, &translation, &tables, &untranslatable);
    preparing = startPreparing(tables, untranslatable, sources, options.force, &prepared);
    // The translated tables have their own bytes: the catalog and the texts go while they are compiled.
    preparing.emplace_back([&translation] { translation.run = XalTranslationRun{}; });
  }
  for (std::thread& thread : preparing) thread.join();
  for (size_t i = 0, checkedAt = 0; i < tables.size(); ++i) {
    const bool wasChecked = tables[i].sheetErrors == 0;
    const XalCheckReport report = wasChecked && checkedAt < reports.size() ? reports[checkedAt++] : XalCheckReport{};
    if (untranslatable[i]) {
      reportNotBuilt(tables[i], "its translation in " + options.translation + " stops it");
      if (kNotBuilt > status) status = kNotBuilt;
      continue;
    }
    const int tableStatus = buildTable(tables[i], report, &prepared[i], checkOptions);
    throwAway(&prepared[i].compiled);  // a table not built leaves no temporary file
    if (tableStatus > status) status = tableStatus;
  }
  std::fflush(stdout);
  return status;
}

}  // namespace

void addCommand(CLI::App* app, int* status) {
  auto options = std::make_shared<BuildOptions>();
  CLI::App* build = app->add_subcommand(
      "build",
      "Compile the tables of a game folder in one go: all are checked together first, then each table without "
      "an error gets its record file, written to a new file that replaces the old one only once it is "
      "complete. A folder contributes " +
          xal::registry::sourceNamesInWords(" and ") +
          "; a "
          "file's kind comes from --kind or its name. An existing output file is replaced only when it is a record "
          "file of the table's kind (or empty), never a source table, and a read-only one only with --force. " +
          xal::sheet::inputsHelp(' ') +
          " The warning options are check's. Exit status: 0 every table written, 1 a "
          "table has an error or its record file could not be written, 2 a usage error or a table that cannot be "
          "read.");
  build->add_option("TABLE", options->inputs, "Folders and tables (default: the current folder)");
  build->add_option("-o,--output", options->outputFolder,
                    "Folder of the record files (default: each table's own folder); made when missing");
  xal::command_line::addKindOption(build, &options->kind, "The kind of the tables named as files");
  build->add_flag("--force", options->force, "Replace a read-only record file too");
  build->add_option("--translation", options->translation,
                    "A language's PO file (or translators' workbook or CSV): each translation whose key and source "
                    "text match and that is not fuzzy is compiled in place of its source text");
  xal::diagnostic_options::add(build, &options->diagnostics);
  build->footer(xal::diagnostic_options::kWarningHelp);
  build->callback([build, options, status] { *status = runBuild(*build, *options); });
}

}  // namespace xal::build
