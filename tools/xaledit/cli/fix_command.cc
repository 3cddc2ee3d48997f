// The "fix" subcommand's command line: the tables, their kind, --diff or
// --dry-run, the -W options; the exit status of the worst table.
#include "tools/xaledit/cli/fix_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "tools/registry/table_registry.h"
#include "tools/xaledit/cli/command_line.h"
#include "tools/xaledit/cli/diagnostic_options.h"
#include "tools/xaledit/findings/diagnostic.h"
#include "tools/xaledit/fix/fix_table.h"
#include "tools/xaledit/sheet/mapping/sheet_inputs.h"

namespace xal::fix {

namespace {

// Turns a parsed command line into fix requests and runs them over the named tables in turn.
// addCommand binds the flags to one shared XalFixCommand, and the parser's callback later hands it
// to runFix. That checks usage first, then turns away sheets and tables of unknown kind, and
// passes the rest to fixTable. A single XalFixRequest serves the whole loop: mode, force and
// warning choices are set once, path and kind per file. The worst status ends up behind the
// caller's status pointer.
struct XalFixCommand {
  std::string kind;
  bool diff = false;
  bool dryRun = false;
  bool force = false;
  std::vector<std::string> files;
};

constexpr const char* kFooter =
    "Fixes: byte-order-mark, keyword-space, unknown-keyword (when one keyword alone is nearest), blank-line,\n"
    "sentinel-spelling (a blank line before END OF FILE), leading-tab, list-missing-comma, list-space,\n"
    "thousands-separator, quoted-field, talk-sequence-number (a quoted number), header-row, invalid-utf8 (a\n"
    "Windows-1252 or Latin-1 file becomes UTF-8), and the compiler's errors at a byte order mark, a header row\n"
    "or a closing line without its tab. -Wno-NAME leaves the warning NAME and its fix out.\n"
    "Exit status: 0 nothing is left to fix, 1 diagnostics without a fix remain (or a fix could not be kept),\n"
    "2 a usage error or a file that cannot be read or written.";

XalExitStatus usageError(const std::string& message) {
  std::fprintf(stderr, "xaledit fix: %s\n", message.c_str());
  return XAL_EXIT_USAGE;
}

int runFix(CLI::App* sub, const XalFixCommand& command) {
  XalFixRequest request;
  bool listAsked = false;
  if (!xal::diagnostic_options::read(*sub, XalDiagnosticArguments{}, "xaledit fix", &request.check, &listAsked)) {
    return XAL_EXIT_USAGE;
  }
  // Listing the warnings is a complete command when no table is named; with tables, the list is
  // printed and the fixing goes on.
  if (listAsked) {
    xal::diagnostic_options::listWarnings();
    if (command.files.empty()) return XAL_EXIT_OK;
  }
  // FILE is not marked required in addCommand, because a request for the warning list may come
  // without one, so the empty case is caught here.
  if (command.files.empty()) return usageError("no table to fix (see --help)");
  if (command.diff && command.dryRun) return usageError("--diff and --dry-run do not go together");
  request.mode = command.diff ? XAL_FIX_DIFF : command.dryRun ? XAL_FIX_DRY_RUN : XAL_FIX_WRITE;
  request.force = command.force;
  // Holds the worst status so far. The plain assignments of a usage error below cannot lower it,
  // since 2 is the highest status, and std::max keeps it from then on: tables giving 1, 2 and 0
  // end in 2.
  int status = XAL_EXIT_OK;
  for (const std::string& file : command.files) {
    request.path = file;
    if (xal::sheet::isSheetInput(file)) {
      // A workbook or export is the designer's own file, with what a table does not hold: it is never rewritten.
      status = usageError(file + ": a workbook or export is not rewritten: mend the cells that 'xaledit check " + file +
                          "' names in the spreadsheet, or fix the tables that 'xaledit import' writes");
      continue;
    }
    // A given kind holds for the whole list; without one, the name of the file decides for that
    // file alone.
    request.kind = command.kind.empty() ? xal::table_kind::fromFileName(file) : xal::table_kind::fromWord(command.kind);
    if (request.kind == XAL_TABLE_UNKNOWN) {
      status = usageError("cannot tell what table '" + file + "' is: give --kind " + xal::registry::wordsJoined() +
                          ", or name it " + xal::registry::sourceNamesInWords());
      continue;
    }
    status = std::max(status, static_cast<int>(fixTable(request, stdout, stderr)));
  }
  std::fflush(stdout);
  return status;
}

}  // namespace

void addCommand(CLI::App* app, int* status) {
  // The callback runs after addCommand has returned, so the flags write into a heap object that
  // the lambda's copy of the pointer keeps alive.
  auto command = std::make_shared<XalFixCommand>();
  CLI::App* sub = app->add_subcommand(
      "fix",
      "Fix tables in place: make every plain mend the checker finds, check again, and replace a table only "
      "by a result with no new error in which every mended diagnostic is gone. A read-only table is fixed only "
      "with --force, one open in LibreOffice never; a link is written through, the table keeps its owner, group "
      "and mode, and a table another program wrote while fix ran is left as it is");
  xal::command_line::addKindOption(sub, &command->kind, "the kind of every FILE");
  sub->add_flag("--diff", command->diff, "print a unified diff of the fixes and change nothing");
  sub->add_flag("--dry-run", command->dryRun, "list the edits and change nothing");
  sub->add_flag("--force", command->force, "fix a read-only table too");
  sub->add_option("FILE", command->files, "the tables; each is fixed on its own");
  // Arguments the parser does not know stay with the subcommand instead of ending the parse, and
  // runFix passes that subcommand to diagnostic_options::read.
  sub->allow_extras();
  sub->footer(kFooter);
  sub->callback([sub, command, status] { *status = runFix(sub, *command); });
}

}  // namespace xal::fix
