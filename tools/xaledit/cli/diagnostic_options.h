// The diagnostic options that every subcommand which checks tables takes
// (check, build): -W, -WNAME, -Wno-NAME, -Werror, --werror,
// --diagnostics-format and --fixits, read once into XalCheckOptions.
#pragma once

#include <string>
#include <vector>

#include "tools/xaledit/check/check_tables.h"

namespace CLI {
class App;
}

// The options as the command line gives them, before they are read.
struct XalDiagnosticArguments {
  bool werror = false;
  bool fixits = false;
  std::string format = "gnu";
};

namespace xal::diagnostic_options {

// The help text's lines about the -W options.
extern const char* const kWarningHelp;

// Adds --werror, --diagnostics-format and --fixits to `sub` and lets it leave
// the -W options (and -fdiagnostics-parseable-fixits) over for `read`.
void add(CLI::App* sub, XalDiagnosticArguments* arguments);

// Reads the arguments and the -W options that `sub` left over into
// `options` (colour decided by the terminal and NO_COLOR); `listAsked` is set
// by -W alone. False after a usage error, which is printed on standard error
// under the name `command` ("xaledit check").
bool read(const CLI::App& sub, const XalDiagnosticArguments& arguments, const char* command, XalCheckOptions* options,
          bool* listAsked);

// Prints every warning's name and description on standard output (-W).
void listWarnings();

}  // namespace xal::diagnostic_options
