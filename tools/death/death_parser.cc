// A death line: a non-zero number, a tab, the description, a line feed.
#include "core/identifier.h"
#include "tools/death/death.h"
#include "tools/death/death_description.h"

namespace {

template <class Observer>
XalStep parseDeath(XalParse* parse, XalDeathNode* record) {
  // The number is already in shortField when this runs, so the description is the one field left
  // to read here.
  const uint32_t number = xal::identifier::numberValue(parse->shortField.text);
  // The plain instantiation compiles this call away. It comes before the zero check, so a listener
  // also hears a number that is then refused.
  if constexpr (xal::parse_events::kHeard<Observer>) xal::parse_frame::hearShortField(parse, 0, '\t', number, false);
  if (number == 0) {
    xal::out_stream::text(parse->console, xal::messages::kBadDeathNumber);
    return XAL_STEP_FAIL;
  }
  record->identifier = KIND_DEATH + number;
  // The last argument is the description's field number, following the 0 given to the listener for
  // the number. The step it returns becomes this line's own, so a failed read or allocation is
  // passed on.
  return xal::parse_frame::keepText<Observer>(parse, '\n', xal::messages::kDescAlloc, &record->description, 1);
}

}  // namespace

uint8_t fnXalEditReadFile(XalDeathNode** head, const char* path, XalEnv* env) {
  return xal::parse_frame::readTable(head, path, env, parseDeath<XalNoObserver>, kDeathLayout);
}

uint8_t readTableHeard(XalDeathNode** head, const char* path, XalEnv* env) {
  return xal::parse_frame::readTable<XalDeathNode, XalParseListener>(head, path, env, parseDeath<XalParseListener>,
                                                                     kDeathLayout);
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
