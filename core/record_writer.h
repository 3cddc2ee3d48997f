// The record file writer's frame: walks a record list and writes every record
// in the layout of the record kind that the caller names.
#pragma once

#include <cstdint>

#include "identifier.h"
#include "messages.h"
#include "out_stream.h"

// A table's record layout: the kind it serves and how one record is written
// (to `file`) and echoed (to `console`).
template <class Node>
struct XalLayout {
  uint32_t kind;
  void (*writeRecord)(const Node* record, XalOut* file, XalOut* console);
};

inline constexpr uint8_t XAL_WRITE_DONE = 255;  // the only result; nobody reads it

// Writes `first` and every record behind it. With no `stream` the records go
// to the console. The kind alone picks what happens: the room kind prints its
// message once, the layout's kind writes, any other kind ends the walk at once.
template <class Node>
uint8_t fnXalEditWriteList(uint32_t kind, const Node* first, XalOut* stream, const XalLayout<Node>& layout,
                           XalOut* console) {
  if (first == nullptr) return XAL_WRITE_DONE;
  if (stream == nullptr) stream = console;
  if (kind == KIND_ROOM) {
    xal::out::text(console, xal::msg::kRoom);
    return XAL_WRITE_DONE;
  }
  if (kind != layout.kind || layout.writeRecord == nullptr) return XAL_WRITE_DONE;
  for (const Node* record = first; record != nullptr; record = record->next) {
    layout.writeRecord(record, stream, console);
  }
  return XAL_WRITE_DONE;
}
