// Fuzz target: a whole run of XalEditCharacter on the fuzz input as its source.
#include "character.h"
#include "table_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return xal::fuzz::runTable(kCharacterTool, xal::fuzz::Table::kCharacter, data, size);
}
