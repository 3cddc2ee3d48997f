// xaledit decode: shows what a record file holds, as a source table that
// compiles back to the same bytes, annotated, or as JSON.
#pragma once

namespace CLI {
class App;
}

namespace xal::decode {

// Adds the "decode" subcommand; `status` receives its exit status when it runs.
void addCommand(CLI::App* app, int* status);

}  // namespace xal::decode
