// A clue record, 9 + n bytes:
//   | 4 | identifier, little-endian                                   |
//   | 4 | first non-zero identifier of the attached-to list, else 0   |
//   | n | details                                                     |
//   | 1 | 0x00                                                        |
// Only that one attached-to identifier is stored.
#include <cstdint>

#include "tools/clue/clue.h"

namespace {

uint32_t firstAttached(const XalClueNode* record) {
  for (const XalIDUnNode* node = record->attachedTo; node != nullptr; node = node->next) {
    if (node->identifier != 0) return node->identifier;
  }
  return 0;
}

void writeClue(const XalClueNode* record, XalOut* file, XalOut*) {
  xal::out_stream::word(file, record->identifier);
  xal::out_stream::word(file, firstAttached(record));
  xal::out_stream::textWithNul(file, record->details);
}

}  // namespace

const XalLayout<XalClueNode> kClueLayout{KIND_CLUE, writeClue};
