// Placeholder until the build subcommand lands; removed by it.
#include <CLI/CLI.hpp>

#include "build/build.h"

namespace xal::build {

void addCommand(CLI::App* app, int* status) {
  app->add_subcommand("build", "not built yet")->callback([status] { *status = 2; });
}

}  // namespace xal::build
