// xaledit lsp: serves one editor over standard input and output until exit.
#include "tools/xaledit/cli/lsp_command.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "tools/xaledit/lsp/message_loop.h"
#include "tools/xaledit/platform/raw_stdio.h"

namespace xal::lsp {

namespace {

// Connects the process's standard streams to the language server's message loop. Two small
// adapters give raw_stdio's functions the shape of the channel's callbacks; the subcommand's
// callback switches the streams to binary, fills the channel and stores the loop's result as the
// exit status.
constexpr const char* kFooter =
    "Speaks the Language Server Protocol (3.17) on standard input and output; an editor starts it.\n"
    "Exit status: 0 after shutdown (then exit, or the end of input), 1 when the input ends or exit\n"
    "comes without a shutdown first, or the input is not framed by Content-Length headers.";

// The unnamed pointer is a context argument, unused because the standard streams belong to the
// whole process.
long readStandardInput(void*, char* buffer, size_t size) { return xal::raw_stdio::readInput(buffer, size); }
bool writeStandardOutput(void*, const char* bytes, size_t size) { return xal::raw_stdio::writeOutput(bytes, size); }

}  // namespace

void addCommand(CLI::App* app, int* status) {
  CLI::App* sub = app->add_subcommand("lsp",
                                      "Run the language server for editors (diagnostics, hover, completion, "
                                      "definitions across tables, quick fixes) on standard input and output");
  // The flag's value is never read. The lambda captures the pointer only so that the parser still
  // has a live bool to write to.
  auto stdio = std::make_shared<bool>(false);
  sub->add_flag("--stdio", *stdio,
                "talk over standard input and output (the only way, accepted for editors that pass it)");
  sub->footer(kFooter);
  sub->callback([status, stdio] {
    // Must come before the first read or write: Content-Length counts bytes, and a text mode
    // stream on Windows changes line ends and so the count.
    xal::raw_stdio::useBinary();
    XalChannel channel;
    channel.read = readStandardInput;
    channel.write = writeStandardOutput;
    *status = xal::message_loop::serve(channel);
  });
}

}  // namespace xal::lsp
