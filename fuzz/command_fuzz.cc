// Fuzz target: a whole run of XalEditCommand on the fuzz input as its source.
#include "fuzz/table_target.h"
#include "tools/command/command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return xal::fuzz::runTable(kCommandTool, xal::fuzz::Table::kCommand, data, size);
}
