// A talk line: numbered identifier (a number, or keyword, tab, sequence
// number), tab, first reference, tab, second reference, tab, details, line feed.
#include "talk.h"

#include "talk_description.h"

#include "identifier.h"

namespace {

XalStep readReference(XalParse* parse, uint32_t* reference) {
  const XalStep s = xal::parse::readField(parse, &parse->shortField, '\t');
  if (s == XAL_STEP_GO_ON) *reference = xal::id::fromField(&parse->shortField);
  return s;
}

XalStep parseTalk(XalParse* parse, XalTalkNode* record) {
  XalStep s = xal::parse::numberedIdentifier(parse, &record->identifier);
  if (s == XAL_STEP_GO_ON) s = readReference(parse, &record->firstReference);
  if (s == XAL_STEP_GO_ON) s = readReference(parse, &record->secondReference);
  if (s == XAL_STEP_GO_ON) s = xal::parse::keepText(parse, '\n', xal::msg::kDetailsAlloc, &record->details);
  return s;
}

}  // namespace

uint8_t fnXalEditReadFile(XalTalkNode** head, const char* path, XalEnv* env) {
  return xal::parse::run(head, path, env, parseTalk, kTalkLayout);
}

constexpr XalUsageText kTalkUsage{kTalkProgram};

const XalTool<XalTalkNode> kTalkTool{
    .usage = kTalkUsage.view(),
    .defaultRecordFile = kTalkDescription.recordFile.data(),
    .kind = kTalkDescription.classBits,
    .readFile = fnXalEditReadFile,
    .layout = &kTalkLayout,
    .readsAhead = true,  // its identifier fields cost more to read than its record costs to write
    .name = kTalkDescription.program,
};
