// The "check" subcommand's command line: kinds from --kind or the file
// names, -W options, the output form, and the exit status.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "check/check_command.h"
#include "check/check_tables.h"
#include "check/diagnostic.h"
#include "common/color_choice.h"
#include "common/exit_status.h"
#include "sheet/sheet_inputs.h"
#include "table_registry.h"

namespace xal::check {

namespace {

// CLI11 fills these fields while it parses, and runCheck reads them afterwards. An empty kind
// means that --kind was not given.
struct XalCheckCommand {
  std::string kind;
  bool werror = false;
  std::string format = "gnu";
  std::vector<std::string> files;
};

constexpr const char* kFooter =
    "Warnings: -Wno-NAME turns the warning NAME off, -WNAME turns it on again, -W alone lists them all;\n"
    "-Werror is --werror.\n"
    "Kinds: without --kind, a table's kind comes from its file name, letter case aside: characters.txt,\n"
    "talk.txt, clues.txt, commands.txt, deaths.txt (the names in examples/), or the default record file\n"
    "names xalCharacter.dat, xalTalk.dat, xalClue.dat, xalCommand.dat, xalDeath.dat.\n"
    "Exit status: 0 no error (and no warning with --werror), 1 errors, 2 a usage error or a file that\n"
    "cannot be read.";

void listWarnings() {
  for (unsigned w = 0; w < XAL_W_COUNT; ++w) {
    const WarningInfo& about = info(static_cast<XalWarning>(w));
    std::printf("%-22s %s%s\n", std::string(about.name).c_str(), about.level == XAL_LEVEL_NOTE ? "(note) " : "",
                std::string(about.description).c_str());
  }
}

// Returns false on every call, so that a function reporting by bool can print and fail in one
// statement; runCheck ignores the value and returns the exit status itself.
bool usageError(const std::string& message) {
  std::fprintf(stderr, "xaledit check: %s\n", message.c_str());
  return false;
}

// The -W options, which CLI11 leaves over: false after a usage error.
bool readWarningOptions(const std::vector<std::string>& extras, XalCheckOptions* options, bool* list) {
  // Options apply from left to right, so the last one given for a name wins.
  for (const std::string& extra : extras) {
    if (extra == "-W") {
      *list = true;
      continue;
    }
    if (extra.rfind("-W", 0) != 0) return usageError("unknown option or argument '" + extra + "' (see --help)");
    std::string name = extra.substr(2);
    // For "-Wno-error" the name is first "no-error", then "error" with `off` true.
    const bool off = name.rfind("no-", 0) == 0;
    if (off) name = name.substr(3);
    // Taken before the name lookup, since "error" is a switch and not a warning. It overwrites
    // what --werror set, so --werror with -Wno-error leaves warnings as warnings.
    if (name == "error") {
      options->werror = !off;
      continue;
    }
    // XAL_W_COUNT, one past the last warning, stands for a name that was not found.
    if (warningNamed(name) == XAL_W_COUNT) return usageError("no warning is named '" + name + "' (-W lists them)");
    // Erasing first keeps a name in the list at most once, and is all that -WNAME needs to turn a
    // warning on again.
    std::erase(options->disabled, name);
    if (off) options->disabled.push_back(name);
  }
  return true;
}

// "characters.txt, talk.txt, clues.txt, commands.txt or deaths.txt".
std::string sourceNamesInWords() {
  std::string names;
  const auto tables = xal::registry::all();
  for (size_t i = 0; i < tables.size(); ++i) {
    // The last name gets " or " and the ones between get ", ": three names give "a, b or c", and a
    // single name gets no separator.
    if (i > 0) names += i + 1 == tables.size() ? " or " : ", ";
    names += tables[i].description->sourceFiles.front();
  }
  return names;
}

// A workbook's or export's tables; `sheetErrors` counts what their conversion refused.
bool sheetTablesOf(const std::string& file, XalTableKind given, std::vector<XalCheckTable>* tables,
                   unsigned* sheetErrors) {
  std::vector<XalSheetInput> inputs;
  if (!xal::sheet::loadInputs(file, given, "xaledit check", stderr, &inputs)) return false;
  for (XalSheetInput& input : inputs) {
    *sheetErrors += input.errors;
    // The refused input is left out but its errors are counted, so the run still fails while the
    // other inputs are checked.
    if (input.errors > 0) continue;  // its rows would be checked without the ones refused
    tables->push_back(XalCheckTable{input.name, input.kind, std::move(input.bytes)});
    tables->back().cells = input.cells;
  }
  return true;
}

// Builds the list in command-line order and stops at the first file that fails; one sheet input
// may add several tables.
bool tablesOf(const XalCheckCommand& command, std::vector<XalCheckTable>* tables, unsigned* sheetErrors) {
  const XalTableKind given = xal::kinds::fromWord(command.kind);
  for (const std::string& file : command.files) {
    if (xal::sheet::isSheetInput(file)) {
      if (!sheetTablesOf(file, given, tables, sheetErrors)) return false;
      continue;
    }
    // An explicit --kind overrules the file name, even one that names another kind.
    const XalTableKind kind = command.kind.empty() ? xal::kinds::fromFileName(file) : given;
    if (kind == XAL_TABLE_UNKNOWN) {
      return usageError("cannot tell what table '" + file + "' is: give --kind " + xal::registry::wordsJoined() +
                        ", or name it " + sourceNamesInWords());
    }
    tables->push_back(XalCheckTable{file, kind});
  }
  return true;
}

int runCheck(CLI::App* sub, const XalCheckCommand& command) {
  XalCheckOptions options;
  options.werror = command.werror;
  options.json = command.format == "json";
  // Diagnostics go to standard error, so that stream decides the colour; JSON is never coloured.
  options.color = !options.json && xal::color_choice::forStandardError();
  bool list = false;
  // Runs after the fields above are set, because -Werror and -Wno-error change `options.werror`.
  if (!readWarningOptions(sub->remaining(), &options, &list)) return XAL_EXIT_USAGE;
  if (list) {
    listWarnings();
    // With files given as well, -W lists the warnings and the check still runs.
    if (command.files.empty()) return XAL_EXIT_OK;
  }
  if (command.files.empty()) {
    usageError("no table to check (see --help)");
    return XAL_EXIT_USAGE;
  }
  std::vector<XalCheckTable> tables;
  unsigned sheetErrors = 0;
  if (!tablesOf(command, &tables, &sheetErrors)) return XAL_EXIT_USAGE;
  const int status = exitStatus(checkTables(tables, options, stderr), options.werror);
  // Refused sheet rows only turn a success into a failure; an unreadable file's status is kept.
  // When every input was refused, `tables` is empty and the check alone would report success.
  return sheetErrors > 0 && status == XAL_EXIT_OK ? XAL_EXIT_FAILED : status;
}

}  // namespace

void addCommand(CLI::App* app, int* status) {
  // The options are bound to this object's fields and parsing happens after this function has
  // returned, so the callback's copy of the shared pointer must keep it alive.
  auto command = std::make_shared<XalCheckCommand>();
  CLI::App* sub = app->add_subcommand(
      "check", "Check tables: every error their compiler stops at, and every way a table compiles to something "
               "other than what its author meant, at the line and column");
  sub->add_option("--kind", command->kind, "the kind of every FILE")
      ->check(CLI::IsMember(xal::registry::words()));
  sub->add_flag("--werror", command->werror, "warnings count as errors for the exit status");
  sub->add_option("--diagnostics-format", command->format, "gnu (FILE:LINE:COL: ..., the default) or json (one object a line)")
      ->check(CLI::IsMember({"gnu", "json"}));
  sub->add_option("FILE", command->files, "the tables; checked together, references across them included");
  // Without this CLI11 would itself reject the -W options; they are left in remaining() for
  // readWarningOptions, which must then refuse the unknown ones.
  sub->allow_extras();
  sub->footer(std::string(kFooter) + "\n" + xal::sheet::inputsHelp());
  // `status` is written only when "check" is the subcommand run, and it must outlive the parse.
  sub->callback([sub, command, status] { *status = runCheck(sub, *command); });
}

}  // namespace xal::check
