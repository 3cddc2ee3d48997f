// xaledit build: compiles every table of a game folder in one command, with
// the compilers' own core, after checking them all together.
#pragma once

namespace CLI {
class App;
}

namespace xal::build {

// Adds the "build" subcommand; `status` receives its exit status when it runs.
void addCommand(CLI::App* app, int* status);

}  // namespace xal::build
