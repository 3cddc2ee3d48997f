// A death line: a non-zero number, a tab, the description, a line feed.
#include "death.h"

#include "death_description.h"

#include "identifier.h"

namespace {

XalStep parseDeath(XalParse* parse, XalDeathNode* record) {
  const uint32_t number = xal::id::numberValue(parse->shortField.text);
  if (number == 0) {
    xal::out::text(parse->console, xal::msg::kBadDeathNumber);
    return XAL_STEP_FAIL;
  }
  record->identifier = KIND_DEATH + number;
  return xal::parse::keepText(parse, '\n', xal::msg::kDescAlloc, &record->description);
}

}  // namespace

uint8_t fnXalEditReadFile(XalDeathNode** head, const char* path, XalEnv* env) {
  return xal::parse::run(head, path, env, parseDeath, kDeathLayout);
}

constexpr XalUsageText kDeathUsage{kDeathProgram};

const XalTool<XalDeathNode> kDeathTool{
    .usage = kDeathUsage.view(),
    .defaultRecordFile = kDeathDescription.recordFile.data(),
    .kind = kDeathDescription.classBits,
    .readFile = fnXalEditReadFile,
    .layout = &kDeathLayout,
    .name = kDeathDescription.program,
};
