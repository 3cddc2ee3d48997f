// xaledit: the designer's tool. Diagnostics go to standard error and the exit
// status is honest: 0 done, 1 a table has errors, 2 a usage error or a file
// that cannot be read.
#include <CLI/CLI.hpp>

#include "build/build.h"
#include "check/check_command.h"
#include "decode/decode.h"
#include "sheet/sheet_commands.h"
#include "xal_version.h"

int main(int argc, char** argv) {
  CLI::App app{"xaledit: check, decode and build the game's data tables, and bring them in from spreadsheets"};
  app.set_version_flag("--version", "xaledit " XAL_VERSION);
  app.require_subcommand(1, 1);
  int status = 0;
  xal::check::addCommand(&app, &status);
  xal::decode::addCommand(&app, &status);
  xal::build::addCommand(&app, &status);
  xal::sheet::addImportCommand(&app, &status);
  xal::sheet::addExportCommand(&app, &status);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help and --version end here with 0; every real parse error is a usage error.
    return app.exit(error) == 0 ? 0 : 2;
  }
  return status;
}
