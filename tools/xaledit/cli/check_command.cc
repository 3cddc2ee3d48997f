// The "check" subcommand's command line: kinds from --kind or the file
// names, the diagnostic options, and the exit status.
#include "tools/xaledit/cli/check_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "tools/registry/table_registry.h"
#include "tools/xaledit/check/check_tables.h"
#include "tools/xaledit/cli/command_line.h"
#include "tools/xaledit/cli/diagnostic_options.h"
#include "tools/xaledit/common/exit_status.h"
#include "tools/xaledit/findings/diagnostic.h"
#include "tools/xaledit/sheet/mapping/sheet_inputs.h"
#include "tools/xaledit/translate/translated_tables.h"

namespace xal::check {

namespace {

// Gathers the named tables into one list, has them checked together and folds the results into one
// exit status. The callback runs after parsing: the diagnostic options are read first, then each
// FILE adds itself by path and kind, or adds the tables converted from its sheets. checkTables
// gets the whole list in one call, and a translation, if given, is held against that same list.
// Errors from converting sheets are counted apart and folded in last.
constexpr char kCommand[] = "xaledit check";

struct XalCheckCommand {
  // Empty when --kind was not given; tablesOf then goes by each plain file's name.
  std::string kind;
  XalDiagnosticArguments diagnostics;
  std::vector<std::string> files;
  std::string translation;  // a language's PO file or workbook, checked against the tables
};

// The file names that tell a kind, as the registry has them.
std::string kindsFooter() {
  return "Kinds: without --kind, a table's kind comes from its file name, letter case aside:\n" +
         xal::registry::sourceNamesInWords(", ") + " (the names in examples/),\nor the default record file names " +
         xal::registry::recordNamesInWords(", ") +
         ".\n"
         "Exit status: 0 no error (and no warning with --werror), 1 errors, 2 a usage error or a file that\n"
         "cannot be read.";
}

// Returns false so that tablesOf can report and fail in one statement; runCheck ignores the value
// and returns the usage status itself.
bool usageError(const std::string& message) {
  std::fprintf(stderr, "%s: error: %s\n", kCommand, message.c_str());
  return false;
}

// A workbook's or export's tables; `sheetErrors` counts what their conversion refused.
bool sheetTablesOf(const std::string& file, XalTableKind given, std::vector<XalCheckTable>* tables,
                   unsigned* sheetErrors) {
  std::vector<XalSheetInput> inputs;
  if (!xal::sheet::loadInputs(file, given, "xaledit check", stderr, &inputs)) return false;
  for (XalSheetInput& input : inputs) {
    *sheetErrors += input.errors;
    if (input.errors > 0) continue;  // its rows would be checked without the ones refused
    // A sheet's table carries its own bytes and spots, while tablesOf pushes a plain file with
    // path and kind alone. Code that walks the list must therefore allow for absent bytes, as
    // checkTranslation does.
    tables->push_back(XalCheckTable{input.name, input.kind, std::move(input.bytes)});
    tables->back().spots = xal::sheet::cellNamer(input.cells);
  }
  return true;
}

bool tablesOf(const XalCheckCommand& command, std::vector<XalCheckTable>* tables, unsigned* sheetErrors) {
  const XalTableKind given = xal::table_kind::fromWord(command.kind);
  for (const std::string& file : command.files) {
    if (xal::sheet::isSheetInput(file)) {
      // One file that cannot be taken ends the run with the usage status before anything is
      // checked, since a partial list would make references into the absent table look broken.
      if (!sheetTablesOf(file, given, tables, sheetErrors)) return false;
      continue;
    }
    // A given --kind holds for every file, whatever its name says; the name is asked only without
    // one.
    const XalTableKind kind = command.kind.empty() ? xal::table_kind::fromFileName(file) : given;
    if (kind == XAL_TABLE_UNKNOWN) {
      return usageError("cannot tell what table '" + file + "' is: give --kind " + xal::registry::wordsJoined() +
                        ", or name it " + xal::registry::sourceNamesInWords());
    }
    tables->push_back(XalCheckTable{file, kind});
  }
  return true;
}

// The translation held against the tables; the exit status it asks for.
int checkTranslation(const std::string& translation, const std::vector<XalCheckTable>& tables,
                     const XalCheckOptions& options) {
  std::vector<XalTextSource> sources;
  for (const XalCheckTable& table : tables) {
    XalTextSource source{table.path, table.kind, nullptr, table.spots};
    // The tables are const here, so the bytes are copied; for a plain file the pointer stays null
    // and the source has only its path.
    if (table.bytes) source.bytes = std::make_shared<const std::string>(*table.bytes);
    sources.push_back(std::move(source));
  }
  XalTranslationRun run;
  if (!xal::translated_tables::prepare(translation, sources, options.json, options.disabled, stderr, &run)) {
    return run.unreadable ? XAL_EXIT_USAGE : XAL_EXIT_FAILED;
  }
  // Three warnings and no error give XAL_EXIT_OK, but XAL_EXIT_FAILED with --werror.
  const bool failed = run.check.errors > 0 || (options.werror && run.check.warnings > 0);
  return failed ? XAL_EXIT_FAILED : XAL_EXIT_OK;
}

int runCheck(CLI::App* sub, const XalCheckCommand& command) {
  XalCheckOptions options;
  bool list = false;
  // Read before the files are looked at, so a wrong -W option is reported even when no table is
  // named.
  if (!xal::diagnostic_options::read(*sub, command.diagnostics, kCommand, &options, &list)) return XAL_EXIT_USAGE;
  if (list) {
    xal::diagnostic_options::listWarnings();
    // With files, -W prints its list and the check still goes on.
    if (command.files.empty()) return XAL_EXIT_OK;
  }
  if (command.files.empty()) {
    usageError("no table to check (see xaledit check --help)");
    return XAL_EXIT_USAGE;
  }
  std::vector<XalCheckTable> tables;
  unsigned sheetErrors = 0;
  if (!tablesOf(command, &tables, &sheetErrors)) return XAL_EXIT_USAGE;
  int status = exitStatus(checkTables(tables, options, stderr), options.werror);
  // The larger status wins: 1 for errors in the tables and 2 for an unreadable translation give 2.
  if (!command.translation.empty()) status = std::max(status, checkTranslation(command.translation, tables, options));
  // Tables whose conversion had errors never reached checkTables, so without this a run with a
  // refused sheet could end with 0. A status of 1 or 2 is kept as it is.
  return sheetErrors > 0 && status == XAL_EXIT_OK ? XAL_EXIT_FAILED : status;
}

}  // namespace

void addCommand(CLI::App* app, int* status) {
  // CLI11 writes into these fields during the parse, after this function has returned; the
  // callback's copy of the pointer keeps them alive. The caller's status must live as long.
  auto command = std::make_shared<XalCheckCommand>();
  CLI::App* sub = app->add_subcommand(
      "check",
      "Check tables: every error their compiler stops at, and every way a table compiles to something "
      "other than what its author meant, at the line and column");
  xal::command_line::addKindOption(sub, &command->kind, "the kind of every FILE");
  xal::diagnostic_options::add(sub, &command->diagnostics);
  sub->add_option("--translation", command->translation,
                  "A language's PO file (or translators' workbook or CSV), checked against the tables: what is "
                  "missing, fuzzy or stale, and each translation against what its record holds");
  // Not marked required, because -W alone is a whole command; runCheck reports the absent files
  // itself.
  sub->add_option("FILE", command->files, "the tables; checked together, references across them included");
  sub->footer(std::string(xal::diagnostic_options::kWarningHelp) + "\n" + kindsFooter() + "\n" +
              xal::sheet::inputsHelp());
  sub->callback([sub, command, status] { *status = runCheck(sub, *command); });
}

}  // namespace xal::check
