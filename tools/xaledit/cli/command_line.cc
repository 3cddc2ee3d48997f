// CLI11 words its errors for programmers ("A subcommand is required",
// "FILE is required"); here they get the tool's name, the subcommand and a
// pointer at the help.
#include "tools/xaledit/cli/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "generated/xal_version.h"
#include "tools/registry/table_registry.h"

namespace xal::command_line {

namespace {

constexpr char kVersion[] = "xaledit " XAL_VERSION;

// The names of the subcommands, for "the commands are ...".
std::string commandList(const CLI::App& app) {
  std::string list;
  const std::vector<const CLI::App*> subs = app.get_subcommands([](const CLI::App*) { return true; });
  for (size_t i = 0; i < subs.size(); ++i) {
    if (i > 0) list += i + 1 == subs.size() ? " and " : ", ";
    list += subs[i]->get_name();
  }
  return list;
}

std::string lowerFirst(std::string text) {
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && (text.size() < 2 || !(text[1] >= 'A' && text[1] <= 'Z'))) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

// The line for `error`, as the tool words it.
std::string wordedError(const CLI::App* app, const CLI::Error& error) {
  const std::vector<CLI::App*> parsed = app->get_subcommands();
  if (parsed.empty()) {
    const std::vector<std::string> left = app->remaining();
    if (!left.empty() && (left[0].empty() || left[0][0] != '-')) {
      return "xaledit: error: '" + left[0] + "' is no command; the commands are " + commandList(*app) +
             " (see xaledit --help)\n";
    }
    if (left.empty() && error.get_name() == "RequiredError") {
      return "xaledit: error: no command given; the commands are " + commandList(*app) + " (see xaledit --help)\n";
    }
    return "xaledit: error: " + lowerFirst(error.what()) + " (see xaledit --help)\n";
  }
  const std::string command = "xaledit " + parsed[0]->get_name();
  return command + ": error: " + lowerFirst(error.what()) + " (see " + command + " --help)\n";
}

}  // namespace

void finish(CLI::App* app) {
  app->set_version_flag("--version", kVersion);
  for (CLI::App* sub : app->get_subcommands([](CLI::App*) { return true; }))
    sub->set_version_flag("--version", kVersion);
  app->failure_message(wordedError);
}

void addKindOption(CLI::App* sub, std::string* kind, const char* description) {
  sub->add_option("--kind", *kind, description)->check(CLI::IsMember(xal::registry::words()));
}

int exitAfter(const CLI::App& app, const CLI::ParseError& error) {
  // --help and --version end here with 0; every real parse error is a usage error.
  return const_cast<CLI::App&>(app).exit(error) == 0 ? 0 : 2;
}

}  // namespace xal::command_line
