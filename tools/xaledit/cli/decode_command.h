// The "decode" subcommand of xaledit: its options, and the decode of the record
// file named on its command line.
#pragma once

namespace CLI {
class App;
}

namespace xal::decode {

// Adds the "decode" subcommand; `status` receives its exit status when it runs.
void addCommand(CLI::App* app, int* status);

}  // namespace xal::decode
