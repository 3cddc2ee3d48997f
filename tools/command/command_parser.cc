// A command line: identifier, tab, data, line feed.
#include "command_parser.h"

#include "identifier.h"

namespace {

XalStep parseCommand(XalParse* parse, XalCommandNode* record) {
  record->identifier = xal::id::fromField(&parse->shortField);
  return xal::parse::keepText(parse, '\n', xal::msg::kDataAlloc, &record->data);
}

}  // namespace

uint8_t fnXalEditReadFile(XalCommandNode** head, const char* path, XalEnv* env) {
  return xal::parse::run(head, path, env, parseCommand);
}
