// A command line: identifier, tab, data, line feed.
#include "core/identifier.h"
#include "tools/command/command.h"
#include "tools/command/command_description.h"

namespace {

// Parses one command entry into its record, identifier first and then the data up to the line
// feed, and passes that parser with kCommandLayout to the shared readTable. The plain and the
// heard reader instantiate this same template with different observers, so a change to the parse
// reaches both.
template <class Observer>
XalStep parseCommand(XalParse* parse, XalCommandNode* record) {
  record->identifier = xal::parse_frame::identifierField<Observer>(parse, 0);
  // The closing 1 is the data field's index in kCommandFields, as 0 above is the identifier's.
  return xal::parse_frame::keepText<Observer>(parse, '\n', xal::messages::kDataAlloc, &record->data, 1);
}

}  // namespace

uint8_t fnXalEditReadFile(XalCommandNode** head, const char* path, XalEnv* env) {
  return xal::parse_frame::readTable(head, path, env, parseCommand<XalNoObserver>, kCommandLayout);
}

uint8_t readTableHeard(XalCommandNode** head, const char* path, XalEnv* env) {
  return xal::parse_frame::readTable<XalCommandNode, XalParseListener>(head, path, env, parseCommand<XalParseListener>,
                                                                       kCommandLayout);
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
