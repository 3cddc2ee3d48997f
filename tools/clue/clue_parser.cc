// A clue line: numbered identifier, tab, attached-to list closed by a tab
// after its last comma, details, line feed.
#include "clue.h"

#include "clue_description.h"

namespace {

XalStep parseClue(XalParse* parse, XalClueNode* record) {
  XalStep s = xal::parse::numberedIdentifier(parse, &record->identifier);
  if (s == XAL_STEP_GO_ON) s = xal::parse::readList(parse, &record->attachedTo, '\t', xal::msg::kFirstAttachedAlloc);
  if (s == XAL_STEP_GO_ON) s = xal::parse::keepText(parse, '\n', xal::msg::kDetailsAlloc, &record->details);
  return s;
}

}  // namespace

uint8_t fnXalEditReadFile(XalClueNode** head, const char* path, XalEnv* env) {
  return xal::parse::run(head, path, env, parseClue, kClueLayout);
}

constexpr XalUsageText kClueUsage{kClueProgram};

const XalTool<XalClueNode> kClueTool{
    .usage = kClueUsage.view(),
    .defaultRecordFile = kClueDescription.recordFile.data(),
    .kind = kClueDescription.classBits,
    .readFile = fnXalEditReadFile,
    .layout = &kClueLayout,
    .readsAhead = true,  // its identifier fields cost more to read than its record costs to write
    .name = kClueDescription.program,
};
