// Fuzz target: a whole run of XalEditTalk on the fuzz input as its source.
#include "fuzz/table_target.h"
#include "tools/talk/talk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return xal::fuzz::runTable(kTalkTool, xal::fuzz::Table::kTalk, data, size);
}
