// xaledit build: checks every table of a game folder together, then writes
// the record file of each table without errors, whole or not at all.
#pragma once

namespace CLI {
class App;
}

namespace xal::build {

// Adds the "build" subcommand; `status` receives its exit status when it runs.
void addCommand(CLI::App* app, int* status);

}  // namespace xal::build
