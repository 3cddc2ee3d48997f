// Placeholder until the decode subcommand lands; removed by it.
#include <CLI/CLI.hpp>

#include "decode/decode.h"

namespace xal::decode {

void addCommand(CLI::App* app, int* status) {
  app->add_subcommand("decode", "not built yet")->callback([status] { *status = 2; });
}

}  // namespace xal::decode
