// The "lsp" subcommand: the language server on standard input and output.
#pragma once

namespace CLI {
class App;
}

namespace xal::lsp {

void addCommand(CLI::App* app, int* status);

}  // namespace xal::lsp
