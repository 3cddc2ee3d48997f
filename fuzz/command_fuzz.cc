// Fuzz target: a whole run of XalEditCommand on the fuzz input as its source.
#include "command.h"
#include "table_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return xal::fuzz::runTable(kCommandTool, xal::fuzz::Table::kCommand, data, size);
}
