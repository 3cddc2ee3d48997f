// -W options are not CLI11 options (-Wno-NAME would read as a cluster of
// short flags), so each subcommand lets them through as extras and they are
// read here, in the order given: a later option about a warning wins.
#include "tools/xaledit/cli/diagnostic_options.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "tools/xaledit/common/color_choice.h"
#include "tools/xaledit/findings/diagnostic.h"
#include "tools/xaledit/platform/terminal.h"
#include "tools/xaledit/translate/translation_check.h"

namespace xal::diagnostic_options {

// Reads the diagnostic options in two steps. Before the parse, add registers the ones CLI11 can
// handle and lets the rest through; afterwards read copies the parsed values into XalCheckOptions
// and walks the left-over arguments. Letting extras through also switches off CLI11's refusal of
// unknown arguments, so a subcommand that calls add must call read, which refuses them instead.
const char* const kWarningHelp =
    "Warnings: -Wno-NAME turns the warning NAME off, -WNAME turns it on again, -W alone lists them all;\n"
    "-Werror is --werror.";

namespace {

bool usageError(const char* command, const std::string& message) {
  std::fprintf(stderr, "%s: error: %s\n", command, message.c_str());
  return false;
}

}  // namespace

void add(CLI::App* sub, XalDiagnosticArguments* arguments) {
  sub->add_flag("--werror", arguments->werror, "warnings count as errors");
  sub->add_option("--diagnostics-format", arguments->format,
                  "gnu (FILE:LINE:COL: ..., the default) or json (one object a line)")
      ->check(CLI::IsMember({"gnu", "json"}));
  sub->add_flag("--fixits", arguments->fixits,
                "print each diagnostic's fix: a fix-it:\"FILE\":{L:C-L:C}:\"TEXT\" line per edit after it, or with "
                "json a \"fixes\" array in its object (also -fdiagnostics-parseable-fixits)");
  sub->allow_extras();
}

bool read(const CLI::App& sub, const XalDiagnosticArguments& arguments, const char* command, XalCheckOptions* options,
          bool* listAsked) {
  // Set before the left-over arguments are walked, so -Wno-error turns off a --werror given on
  // either side of it.
  options->werror = arguments.werror;
  options->json = arguments.format == "json";
  options->color = !options->json && xal::color_choice::forStandardError();
  options->showFixes = !options->json && xal::terminal::standardErrorShowsColor();  // a terminal, colours or not
  options->fixits = arguments.fixits;
  *listAsked = false;
  const std::string seeHelp = std::string(" (see ") + command + " --help)";
  for (const std::string& extra : sub.remaining()) {
    // Compared whole before the prefix test below, which would also match and leave an empty name.
    if (extra == "-W") {
      *listAsked = true;
      continue;
    }
    if (extra == "-fdiagnostics-parseable-fixits") {
      options->fixits = true;
      continue;
    }
    if (extra.rfind("-W", 0) != 0) return usageError(command, "unknown option or argument '" + extra + "'" + seeHelp);
    // For "-Wno-NAME" this gives "no-NAME", off becomes true and the name ends as "NAME"; for
    // "-WNAME" nothing more is cut.
    std::string name = extra.substr(2);
    const bool off = name.rfind("no-", 0) == 0;
    if (off) name = name.substr(3);
    // Handled ahead of the lookup, as it sets a mode and never enters the disabled list.
    if (name == "error") {
      options->werror = !off;
      continue;
    }
    // Names from the table checks and the translation check are both accepted, whether or not a
    // translation is given.
    if (xal::diagnostic::warningNamed(name) == XAL_W_COUNT && !xal::translation_check::isWarning(name)) {
      return usageError(command, "no warning is named '" + name + "' (-W lists them)");
    }
    // Erasing first lets the last option win and keeps a name from standing twice: -Wno-NAME
    // -WNAME leaves it out, and -Wno-NAME given twice leaves it in once.
    std::erase(options->disabled, name);
    if (off) options->disabled.push_back(name);
  }
  return true;
}

void listWarnings() {
  // XAL_W_COUNT bounds the loop and is also what warningNamed returns for a name it does not know.
  for (unsigned w = 0; w < XAL_W_COUNT; ++w) {
    const xal::diagnostic::WarningInfo& about = xal::diagnostic::info(static_cast<XalWarning>(w));
    std::printf("%-22s %s%s\n", std::string(about.name).c_str(), about.level == XAL_LEVEL_NOTE ? "(note) " : "",
                std::string(about.description).c_str());
  }
  for (const XalTranslationWarning& warning : xal::translation_check::warnings()) {  // with --translation
    std::printf("%-22s %s\n", std::string(warning.name).c_str(), std::string(warning.description).c_str());
  }
}

}  // namespace xal::diagnostic_options
