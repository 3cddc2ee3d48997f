// xaledit translate: the round of a translation (extract a template, update
// a language's file, count what is missing, convert to and from the
// translators' workbook).
#pragma once

namespace CLI {
class App;
}

namespace xal::translate {

// Adds the "translate" subcommand; `status` receives its exit status when it runs.
void addCommand(CLI::App* app, int* status);

}  // namespace xal::translate
