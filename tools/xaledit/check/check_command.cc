// The "check" subcommand's command line: kinds from --kind or the file
// names, the diagnostic options, and the exit status.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "command_line.h"
#include "check/check.h"
#include "diagnostic_options.h"

namespace xal::check {

namespace {

constexpr char kCommand[] = "xaledit check";

struct XalCheckCommand {
  std::string kind;
  XalDiagnosticArguments diagnostics;
  std::vector<std::string> files;
};

constexpr const char* kKindsFooter =
    "Kinds: without --kind, a table's kind comes from its file name, letter case aside: characters.txt,\n"
    "talk.txt, clues.txt, commands.txt, deaths.txt (the names in examples/), or the default record file\n"
    "names xalCharacter.dat, xalTalk.dat, xalClue.dat, xalCommand.dat, xalDeath.dat.\n"
    "Exit status: 0 no error (and no warning with --werror), 1 errors, 2 a usage error or a file that\n"
    "cannot be read.";

bool usageError(const std::string& message) {
  std::fprintf(stderr, "%s: error: %s\n", kCommand, message.c_str());
  return false;
}

bool tablesOf(const XalCheckCommand& command, std::vector<XalCheckTable>* tables) {
  const XalTableKind given = xal::kinds::fromWord(command.kind);
  for (const std::string& file : command.files) {
    const XalTableKind kind = command.kind.empty() ? xal::kinds::fromFileName(file) : given;
    if (kind == XAL_TABLE_UNKNOWN) {
      return usageError("cannot tell what table '" + file +
                        "' is: give --kind character|talk|clue|command|death, or name it characters.txt, talk.txt, "
                        "clues.txt, commands.txt or deaths.txt");
    }
    tables->push_back(XalCheckTable{file, kind});
  }
  return true;
}

int runCheck(CLI::App* sub, const XalCheckCommand& command) {
  XalCheckOptions options;
  bool list = false;
  if (!xal::diagnostic_options::read(*sub, command.diagnostics, kCommand, &options, &list)) return 2;
  if (list) {
    xal::diagnostic_options::listWarnings();
    if (command.files.empty()) return 0;
  }
  if (command.files.empty()) {
    usageError("no table to check (see xaledit check --help)");
    return 2;
  }
  std::vector<XalCheckTable> tables;
  if (!tablesOf(command, &tables)) return 2;
  return exitStatus(checkTables(tables, options, stderr), options.werror);
}

}  // namespace

void addCommand(CLI::App* app, int* status) {
  auto command = std::make_shared<XalCheckCommand>();
  CLI::App* sub = app->add_subcommand(
      "check", "Check tables: every error their compiler stops at, and every way a table compiles to something "
               "other than what its author meant, at the line and column");
  xal::command_line::addKindOption(sub, &command->kind, "the kind of every FILE");
  xal::diagnostic_options::add(sub, &command->diagnostics);
  sub->add_option("FILE", command->files, "the tables; checked together, references across them included");
  sub->footer(std::string(xal::diagnostic_options::kWarningHelp) + "\n" + kKindsFooter);
  sub->callback([sub, command, status] { *status = runCheck(sub, *command); });
}

}  // namespace xal::check
