// Fuzz target: a whole run of XalEditDeath on the fuzz input as its source.
#include "fuzz/table_target.h"
#include "tools/death/death.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return xal::fuzz::runTable(kDeathTool, xal::fuzz::Table::kDeath, data, size);
}
