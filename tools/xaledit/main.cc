// xaledit: the designer's tool. Diagnostics go to standard error and the exit
// status is honest: 0 done, 1 a table has errors, 2 a usage error, a file
// that cannot be read, or memory run out.
#include <CLI/CLI.hpp>
#include <new>

#include "tools/xaledit/cli/build_command.h"
#include "tools/xaledit/cli/check_command.h"
#include "tools/xaledit/cli/command_line.h"
#include "tools/xaledit/cli/decode_command.h"
#include "tools/xaledit/cli/diff_command.h"
#include "tools/xaledit/cli/fix_command.h"
#include "tools/xaledit/cli/lsp_command.h"
#include "tools/xaledit/cli/sheet_commands.h"
#include "tools/xaledit/cli/translate_command.h"
#include "tools/xaledit/common/out_of_memory.h"

namespace {

int run(int argc, char** argv) {
  CLI::App app{
      "xaledit: check, fix, decode, build and compare the game's data tables, and bring them in from spreadsheets"};
  app.require_subcommand(1, 1);
  int status = 0;
  xal::check::addCommand(&app, &status);
  xal::fix::addCommand(&app, &status);
  xal::decode::addCommand(&app, &status);
  xal::build::addCommand(&app, &status);
  xal::unified_diff::addCommand(&app, &status);
  xal::lsp::addCommand(&app, &status);
  xal::sheet::addImportCommand(&app, &status);
  xal::sheet::addExportCommand(&app, &status);
  xal::translate::addCommand(&app, &status);
  xal::command_line::finish(&app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return xal::command_line::exitAfter(app, error);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler(xal::out_of_memory::stop);  // one line and status 2, wherever memory runs out
  return run(argc, argv);
}
