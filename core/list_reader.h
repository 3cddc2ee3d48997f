// The identifier-list reader: items that each end in a comma, closed by the
// list's end character right after a comma.
#pragma once

#include <cstdint>

#include "core/field_reader.h"
#include "core/identifier.h"
#include "core/messages.h"
#include "core/out_stream.h"
#include "core/parse_events.h"
#include "core/source_stream.h"
#include "core/zero_alloc.h"

struct XalIDUnNode {
  uint32_t identifier;
  XalIDUnNode* next;
};

// Appends one node per item behind the chain's head node, which `link` holds.
// True when the list ended at its end character or at the sentinel; false after
// a failure, whose message it has printed.
bool fnXalEditUnNodeLink(XalIDUnNode** link, XalSource* source, char endCharacter, XalArena* arena, XalOut* console);

namespace xal::list_reader {

// The list reader's loop. With a listener as `Observer`, `listener` hears
// each item as an item of field `field`, and `stoppedBy` tells how a failed
// list's reading ended; with XalNoObserver both are unused.
template <class Observer>
bool readItems(XalIDUnNode** link, XalSource* source, char endCharacter, XalArena* arena, XalOut* console,
               XalParseListener* listener, uint8_t field, XalFieldResult* stoppedBy) {
  char itemText[xal::field_reader::kShortCapacity] = {};
  XalField item{itemText, sizeof itemText, 0};
  XalIDUnNode* tail = *link;
  for (;;) {
    auto* node = xal::zero_alloc::record<XalIDUnNode>(arena);
    if (node == nullptr) {
      xal::out_stream::text(console, xal::messages::kListNodeAlloc);
      return false;
    }
    XalFieldEvent heard;
    if constexpr (xal::parse_events::kHeard<Observer>) heard.start = xal::source_stream::offset(source);
    const XalFieldResult read = xal::field_reader::getField(&item, source, ',');
    if constexpr (xal::parse_events::kHeard<Observer>) {
      heard.end = xal::source_stream::offset(source);
      heard.role = XAL_ROLE_LIST_ITEM;
      heard.field = field;
      heard.result = read;
      heard.delimiter = ',';
      heard.text = item.text;
      heard.length = item.length;
      if (read != XAL_FIELD_OK) {
        listener->item(listener, heard);
        if (read != XAL_FIELD_SENTINEL) *stoppedBy = read;
      } else {
        heard.keyword = xal::identifier::numberValue(item.text) == 0;  // told before the lookup upper-cases the text
      }
    }
    if (read == XAL_FIELD_SENTINEL) {
      xal::out_stream::text(console, xal::messages::kBreak);
      return true;
    }
    if (read != XAL_FIELD_OK) {
      xal::messages::fieldFailure(console, read, &item);
      return false;
    }
    if constexpr (xal::parse_events::kHeard<Observer>) {
      char raw[xal::field_reader::kShortCapacity];
      std::memcpy(raw, item.text, item.length + 1);
      node->identifier = xal::identifier::fromField(&item);
      heard.text = raw;
      heard.value = node->identifier;
      heard.keyword = heard.keyword && node->identifier != 0;
      listener->item(listener, heard);
    } else {
      node->identifier = xal::identifier::fromField(&item);
    }
    tail->next = node;
    tail = node;
    const int after = xal::source_stream::peek(source);
    if (after < 0) {
      const XalFieldResult failure = source->failed ? XAL_FIELD_UNREADABLE : XAL_FIELD_ENDED;
      if constexpr (xal::parse_events::kHeard<Observer>) *stoppedBy = failure;
      xal::messages::fieldFailure(console, failure, &item);
      return false;
    }
    if (after == static_cast<unsigned char>(endCharacter)) {
      ++source->pos;
      return true;
    }
  }
}

}  // namespace xal::list_reader
