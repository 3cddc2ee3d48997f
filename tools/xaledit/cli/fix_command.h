// xaledit fix: makes the plain mends the checker finds in tables, in place.
#pragma once

namespace CLI {
class App;
}

namespace xal::fix {

// Adds the "fix" subcommand; `status` receives its exit status when it runs.
void addCommand(CLI::App* app, int* status);

}  // namespace xal::fix
