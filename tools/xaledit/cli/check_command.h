// The "check" subcommand of xaledit: its options, and the check of the tables
// named on its command line.
#pragma once

namespace CLI {
class App;
}

namespace xal::check {

// Adds the "check" subcommand; `status` receives its exit status when it runs.
void addCommand(CLI::App* app, int* status);

}  // namespace xal::check
