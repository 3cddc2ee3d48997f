// A character record:
//   | 4     | identifier, little-endian                         |
//   | n + 1 | name, 0x00                                         |
//   | m + 1 | description, 0x00                                  |
//   | 4 * k | each non-zero location identifier, little-endian   |
//   | 4     | 00 00 00 00, closing the locations                 |
// Every record is echoed a second time as it is written, node addresses included.
#include "character_layout.h"

#include <cstdint>
#include <cstring>

namespace {

void writeTextAndEcho(XalOut* file, XalOut* console, const XalText& text) {
  xal::out::textWithNul(file, text);
  xal::out::textWithNul(console, text);  // the NUL reaches the console too
  xal::out::byte(console, '\n');
}

void writeLocation(XalOut* file, XalOut* console, const XalIDUnNode* node) {
  xal::out::word(file, node->identifier);
  xal::out::hex(console, reinterpret_cast<uintptr_t>(node));
  xal::out::text(console, "={");
  xal::out::hex(console, node->identifier);
  xal::out::byte(console, ',');
  xal::out::hex(console, reinterpret_cast<uintptr_t>(node->next));
  xal::out::text(console, "}\n");
}

void writeCharacter(const XalCharacterNode* record, XalOut* file, XalOut* console) {
  xal::out::word(file, record->identifier);
  xal::out::text(console, "\n[");
  xal::out::hex(console, record->identifier);
  xal::out::text(console, "]\n");
  writeTextAndEcho(file, console, XalText{record->name, std::strlen(record->name)});
  writeTextAndEcho(file, console, record->description);
  for (const XalIDUnNode* node = record->locations; node != nullptr; node = node->next) {
    if (node->identifier != 0) writeLocation(file, console, node);
  }
  xal::out::word(file, 0);
  xal::out::text(console, "00000000//\n");
}

}  // namespace

const XalLayout<XalCharacterNode> kCharacterLayout{KIND_CHARACTER, writeCharacter};
