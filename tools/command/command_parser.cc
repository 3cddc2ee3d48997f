// A command line: identifier, tab, data, line feed.
#include "command.h"

#include "command_description.h"

#include "identifier.h"

namespace {

XalStep parseCommand(XalParse* parse, XalCommandNode* record) {
  record->identifier = xal::id::fromField(&parse->shortField);
  return xal::parse::keepText(parse, '\n', xal::msg::kDataAlloc, &record->data);
}

}  // namespace

uint8_t fnXalEditReadFile(XalCommandNode** head, const char* path, XalEnv* env) {
  return xal::parse::run(head, path, env, parseCommand, kCommandLayout);
}

constexpr XalUsageText kCommandUsage{kCommandProgram};

const XalTool<XalCommandNode> kCommandTool{
    .usage = kCommandUsage.view(),
    .defaultRecordFile = kCommandDescription.recordFile.data(),
    .kind = kCommandDescription.classBits,
    .readFile = fnXalEditReadFile,
    .layout = &kCommandLayout,
    .name = kCommandDescription.program,
};
