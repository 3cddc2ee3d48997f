// xaledit diff: what changed between two record files, entry by entry; with
// one file, its entries one a line, as a text converter for git diff.
#pragma once

namespace CLI {
class App;
}

namespace xal::unified_diff {

// Adds the "diff" subcommand; `status` receives its exit status when it runs.
void addCommand(CLI::App* app, int* status);

}  // namespace xal::unified_diff
