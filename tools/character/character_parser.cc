// A character entry: identifier, tab, name, tab, description (it may span
// lines), tab, location list closed by a line feed after its last comma.
// Each complete entry is echoed as it is read.
#include <cstring>

#include "core/identifier.h"
#include "tools/character/character.h"
#include "tools/character/character_description.h"

namespace {

// "0x%08X\n", "%s\n" twice, " - %08X\n" per location, " - (NULL)\n".
void echoCharacter(XalOut* console, const XalCharacterNode* record, size_t nameLength) {
  if (char* at = xal::out_stream::reserve(console, 11)) {
    at[0] = '0';
    at[1] = 'x';
    at = xal::out_stream::hex8(at + 2, record->identifier);
    *at++ = '\n';
    xal::out_stream::commit(console, at);
  }
  xal::out_stream::write(console, record->name, nameLength);
  xal::out_stream::byte(console, '\n');
  xal::out_stream::write(console, record->description.bytes, record->description.length);
  xal::out_stream::byte(console, '\n');
  for (const XalIDUnNode* node = record->locations; node != nullptr; node = node->next) {
    if (node->identifier == 0) continue;
    char* at = xal::out_stream::reserve(console, 12);
    if (at == nullptr) continue;
    std::memcpy(at, " - ", 3);
    at = xal::out_stream::hex8(at + 3, node->identifier);
    *at++ = '\n';
    xal::out_stream::commit(console, at);
  }
  xal::out_stream::text(console, " - (NULL)\n");
}

// Field numbers in the table's description.
enum : uint8_t { kName = 1, kDescription = 2, kLocations = 3 };

template <class Observer>
XalStep parseCharacter(XalParse* parse, XalCharacterNode* record) {
  record->identifier = xal::parse_frame::identifierField<Observer>(parse, 0);
  XalStep s = xal::parse_frame::readField<Observer>(parse, &parse->shortField, '\t', kName);
  if constexpr (xal::parse_events::kHeard<Observer>) {
    if (s == XAL_STEP_GO_ON) xal::parse_frame::hearShortField(parse, kName, '\t', 0, false);
  }
  if (s == XAL_STEP_GO_ON)
    s = xal::parse_frame::copyText(parse, &parse->shortField, xal::messages::kNameAlloc, &record->name);
  const size_t nameLength = parse->shortField.length;  // the copy ends at the field's first NUL too
  if (s == XAL_STEP_GO_ON) {
    s = xal::parse_frame::keepText<Observer>(parse, '\t', xal::messages::kDescAlloc, &record->description,
                                             kDescription);
  }
  if (s == XAL_STEP_GO_ON) {
    s = xal::parse_frame::readList<Observer>(parse, &record->locations, '\n', xal::messages::kFirstLocationAlloc,
                                             kLocations);
  }
  // A listener hears the entry itself; only the compiler's own console shows the echo.
  if constexpr (!xal::parse_events::kHeard<Observer>) {
    if (s == XAL_STEP_GO_ON) echoCharacter(parse->echo, record, nameLength);
  }
  return s;
}

}  // namespace

uint8_t fnXalEditReadFile(XalCharacterNode** head, const char* path, XalEnv* env) {
  return xal::parse_frame::readTable(head, path, env, parseCharacter<XalNoObserver>, kCharacterLayout);
}

uint8_t readTableHeard(XalCharacterNode** head, const char* path, XalEnv* env) {
  return xal::parse_frame::readTable<XalCharacterNode, XalParseListener>(
      head, path, env, parseCharacter<XalParseListener>, kCharacterLayout);
}

constexpr XalUsageText kCharacterUsage{kCharacterProgram};

const XalTool<XalCharacterNode> kCharacterTool{
    .usage = kCharacterUsage.view(),
    .defaultRecordFile = kCharacterDescription.recordFile.data(),
    .kind = kCharacterDescription.classBits,
    .readFile = fnXalEditReadFile,
    .layout = &kCharacterLayout,
    .readsAhead = true,  // its lists and kept records cost more to read than to write
    .name = kCharacterDescription.program,
};
