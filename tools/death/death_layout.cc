// A death record, 9 + n bytes:
//   | 4 | identifier, little-endian       |
//   | 4 | second word, always 0           |
//   | n | description                     |
//   | 1 | 0x00                            |
#include "tools/death/death.h"

namespace {

void writeDeath(const XalDeathNode* record, XalOut* file, XalOut*) {
  xal::out_stream::word(file, record->identifier);
  xal::out_stream::word(file, record->secondWord);
  xal::out_stream::textWithNul(file, record->description);
}

}  // namespace

const XalLayout<XalDeathNode> kDeathLayout{KIND_DEATH, writeDeath};
