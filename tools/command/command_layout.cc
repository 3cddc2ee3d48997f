// A command record, 5 + n bytes:
//   | 4 | identifier, little-endian  |
//   | n | data                       |
//   | 1 | 0x00                       |
#include "tools/command/command.h"

namespace {

void writeCommand(const XalCommandNode* record, XalOut* file, XalOut*) {
  xal::out_stream::word(file, record->identifier);
  xal::out_stream::textWithNul(file, record->data);
}

}  // namespace

const XalLayout<XalCommandNode> kCommandLayout{KIND_COMMAND, writeCommand};
