// A character record:
//   | 4     | identifier, little-endian                         |
//   | n + 1 | name, 0x00                                         |
//   | m + 1 | description, 0x00                                  |
//   | 4 * k | each non-zero location identifier, little-endian   |
//   | 4     | 00 00 00 00, closing the locations                 |
// Every record is echoed a second time as it is written, node addresses included.
#include <cstdint>
#include <cstring>

#include "tools/character/character.h"

namespace {

void writeTextAndEcho(XalOut* file, XalOut* console, const XalText& text) {
  if (file != nullptr) xal::out_stream::textWithNul(file, text);
  if (console == nullptr) return;
  xal::out_stream::textWithNul(console, text);  // the NUL reaches the console too
  xal::out_stream::byte(console, '\n');
}

// "%08X={%08X,%08X}\n": the node's address, its identifier, the next node's address.
void writeLocation(XalOut* file, XalOut* console, const XalIDUnNode* node) {
  if (file != nullptr) xal::out_stream::word(file, node->identifier);
  char* at = console != nullptr ? xal::out_stream::reserve(console, 48) : nullptr;
  if (at == nullptr) return;
  at = xal::out_stream::hexAtLeast8(at, reinterpret_cast<uintptr_t>(node));
  *at++ = '=';
  *at++ = '{';
  at = xal::out_stream::hex8(at, node->identifier);
  *at++ = ',';
  at = xal::out_stream::hexAtLeast8(at, reinterpret_cast<uintptr_t>(node->next));
  *at++ = '}';
  *at++ = '\n';
  xal::out_stream::commit(console, at);
}

// "\n[%08X]\n" with the identifier.
void echoIdentifier(XalOut* console, uint32_t identifier) {
  char* at = xal::out_stream::reserve(console, 12);
  if (at == nullptr) return;
  *at++ = '\n';
  *at++ = '[';
  at = xal::out_stream::hex8(at, identifier);
  *at++ = ']';
  *at++ = '\n';
  xal::out_stream::commit(console, at);
}

void writeCharacter(const XalCharacterNode* record, XalOut* file, XalOut* console) {
  if (file != nullptr) xal::out_stream::word(file, record->identifier);
  if (console != nullptr) echoIdentifier(console, record->identifier);
  writeTextAndEcho(file, console, XalText{record->name, std::strlen(record->name)});
  writeTextAndEcho(file, console, record->description);
  for (const XalIDUnNode* node = record->locations; node != nullptr; node = node->next) {
    if (node->identifier != 0) writeLocation(file, console, node);
  }
  if (file != nullptr) xal::out_stream::word(file, 0);
  if (console != nullptr) xal::out_stream::text(console, "00000000//\n");
}

}  // namespace

const XalLayout<XalCharacterNode> kCharacterLayout{KIND_CHARACTER, writeCharacter, true};
