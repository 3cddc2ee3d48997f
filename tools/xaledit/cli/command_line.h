// What every xaledit subcommand shares on its command line: --version, and
// CLI11's parse errors worded like the tool's own ("xaledit check: error: ...").
#pragma once

#include <string>

namespace CLI {
class App;
class ParseError;
}  // namespace CLI

namespace xal::command_line {

// Gives `app` and each of its subcommands --version and the tool's wording
// of parse errors; called once every subcommand is added.
void finish(CLI::App* app);

// Adds --kind to `sub`: one of the table kinds' words, into `kind`.
void addKindOption(CLI::App* sub, std::string* kind, const char* description);

// The exit status after a parse that ended in `error`, which is printed:
// 0 for --help and --version, 2 for every real parse error.
int exitAfter(const CLI::App& app, const CLI::ParseError& error);

}  // namespace xal::command_line
