// A clue line: numbered identifier, tab, attached-to list closed by a tab
// after its last comma, details, line feed.
#include "clue_parser.h"

namespace {

XalStep readAttachedTo(XalParse* parse, XalClueNode* record) {
  record->attachedTo = xal::arena::record<XalIDUnNode>(parse->arena);
  if (record->attachedTo == nullptr) {
    xal::out::text(parse->console, xal::msg::kFirstAttachedAlloc);
    return XAL_STEP_FAIL;
  }
  const bool listed = fnXalEditUnNodeLink(&record->attachedTo, &parse->source, '\t', parse->arena, parse->console);
  return listed ? XAL_STEP_GO_ON : XAL_STEP_FAIL;
}

XalStep parseClue(XalParse* parse, XalClueNode* record) {
  XalStep s = xal::parse::numberedIdentifier(parse, &record->identifier);
  if (s == XAL_STEP_GO_ON) s = readAttachedTo(parse, record);
  if (s == XAL_STEP_GO_ON) s = xal::parse::keepText(parse, '\n', xal::msg::kDetailsAlloc, &record->details);
  return s;
}

}  // namespace

uint8_t fnXalEditReadFile(XalClueNode** head, const char* path, XalEnv* env) {
  return xal::parse::run(head, path, env, parseClue);
}
