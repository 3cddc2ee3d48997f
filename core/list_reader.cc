// Reads an identifier list item by item, valuing each by the identifier-field
// rule; the step back after an item is a one-character look-ahead.
#include "list_reader.h"

#include "field_reader.h"
#include "identifier.h"
#include "messages.h"

bool fnXalEditUnNodeLink(XalIDUnNode** link, XalSource* source, char endCharacter, XalArena* arena, XalOut* console) {
  char itemText[xal::field::kShortCapacity] = {};
  XalField item{itemText, sizeof itemText, 0};
  XalIDUnNode* tail = *link;
  for (;;) {
    auto* node = xal::arena::record<XalIDUnNode>(arena);
    if (node == nullptr) {
      xal::out::text(console, xal::msg::kListNodeAlloc);
      return false;
    }
    const XalFieldResult read = xal::field::getField(&item, source, ',');
    if (read == XAL_FIELD_SENTINEL) {
      xal::out::text(console, xal::msg::kBreak);
      return true;
    }
    if (read != XAL_FIELD_OK) {
      xal::msg::fieldFailure(console, read, &item);
      return false;
    }
    node->identifier = xal::id::fromField(&item);
    tail->next = node;
    tail = node;
    const int after = xal::source::peek(source);
    if (after < 0) {
      xal::msg::fieldFailure(console, source->failed ? XAL_FIELD_UNREADABLE : XAL_FIELD_ENDED, &item);
      return false;
    }
    if (after == static_cast<unsigned char>(endCharacter)) {
      ++source->pos;
      return true;
    }
  }
}
