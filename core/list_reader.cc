// Reads an identifier list item by item, valuing each by the identifier-field
// rule; the step back after an item is a one-character look-ahead.
#include "core/list_reader.h"

bool fnXalEditUnNodeLink(XalIDUnNode** link, XalSource* source, char endCharacter, XalArena* arena, XalOut* console) {
  return xal::list_reader::readItems<XalNoObserver>(link, source, endCharacter, arena, console, nullptr, 0, nullptr);
}
