// A command line: identifier, tab, data, line feed.
#include "command_parser.h"

#include "identifier.h"

namespace {

XalStep parseCommand(XalParse* parse, XalCommandNode* record) {
  record->identifier = xal::id::fromField(parse->shortField.text);
  XalStep s = xal::parse::readField(parse, &parse->longField, '\n');
  if (s == XAL_STEP_GO_ON) s = xal::parse::copyText(parse, &parse->longField, xal::msg::kDataAlloc, &record->data);
  return s;
}

}  // namespace

uint8_t fnXalEditReadFile(XalCommandNode** head, const char* path, XalEnv* env) {
  return xal::parse::run(head, path, env, parseCommand);
}
