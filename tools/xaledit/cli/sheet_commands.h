// xaledit import and export: a workbook's or export's tables written as the
// tab-separated tables the compilers take, and tables written as a workbook.
#pragma once

namespace CLI {
class App;
}

namespace xal::sheet {

// Adds the "import" subcommand; `status` receives its exit status when it runs.
void addImportCommand(CLI::App* app, int* status);

// Adds the "export" subcommand; `status` receives its exit status when it runs.
void addExportCommand(CLI::App* app, int* status);

}  // namespace xal::sheet
