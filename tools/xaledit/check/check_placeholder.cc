// Placeholder until the check subcommand lands; removed by it.
#include <CLI/CLI.hpp>

#include "check/check.h"

namespace xal::check {

void addCommand(CLI::App* app, int* status) {
  app->add_subcommand("check", "not built yet")->callback([status] { *status = 2; });
}

}  // namespace xal::check

namespace xal::check {

std::vector<XalCheckReport> checkTables(const std::vector<XalCheckTable>& tables, const XalCheckOptions&, FILE*) {
  return std::vector<XalCheckReport>(tables.size());
}

}  // namespace xal::check
