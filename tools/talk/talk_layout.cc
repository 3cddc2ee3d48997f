// A talk record, 13 + n bytes:
//   | 4 | identifier, little-endian        |
//   | 4 | first reference, little-endian   |
//   | 4 | second reference, little-endian  |
//   | n | details                          |
//   | 1 | 0x00                             |
#include "tools/talk/talk.h"

namespace {

void writeTalk(const XalTalkNode* record, XalOut* file, XalOut*) {
  xal::out_stream::word(file, record->identifier);
  xal::out_stream::word(file, record->firstReference);
  xal::out_stream::word(file, record->secondReference);
  xal::out_stream::textWithNul(file, record->details);
}

}  // namespace

const XalLayout<XalTalkNode> kTalkLayout{KIND_TALK, writeTalk};
