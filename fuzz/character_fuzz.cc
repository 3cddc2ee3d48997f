// Fuzz target: a whole run of XalEditCharacter on the fuzz input as its source.
#include "fuzz/table_target.h"
#include "tools/character/character.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return xal::fuzz::runTable(kCharacterTool, xal::fuzz::Table::kCharacter, data, size);
}
