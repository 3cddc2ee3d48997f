// Fuzz target: a whole run of XalEditClue on the fuzz input as its source.
#include "fuzz/table_target.h"
#include "tools/clue/clue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return xal::fuzz::runTable(kClueTool, xal::fuzz::Table::kClue, data, size);
}
