// The record file writer's frame: walks a record list and writes every record
// in the layout of the record kind that the caller names.
#pragma once

#include <cstdint>

#include "core/identifier.h"
#include "core/messages.h"
#include "core/out_stream.h"
#include "core/speed.h"

// A table's record layout: the kind it serves and how one record is written
// (its bytes to `file`, its echo lines to `console`). A null `file` or
// `console` leaves that half out, so that a record written to its file while
// the source was read can be echoed on its own after the verdict.
template <class Node>
struct XalLayout {
  uint32_t kind;
  void (*writeRecord)(const Node* record, XalOut* file, XalOut* console);
  bool echoes = false;  // the layout prints echo lines
};

inline constexpr uint8_t XAL_WRITE_DONE = 255;  // the only result; nobody reads it

namespace xal::record_writer {

// Whether `kind` writes the records of `layout` at all (the room kind and
// kinds without a layout write nothing).
template <class Node>
bool writesRecords(uint32_t kind, const XalLayout<Node>& layout) {
  return kind != KIND_ROOM && kind == layout.kind && layout.writeRecord != nullptr;
}

// The walk over `first` and every record behind it; a null `file` echoes only.
template <class Node>
void walk(uint32_t kind, const Node* first, XalOut* file, const XalLayout<Node>& layout, XalOut* console) {
  if (first == nullptr) return;
  if (kind == KIND_ROOM) {
    xal::out_stream::text(console, xal::messages::kRoom);
    return;
  }
  if (!writesRecords(kind, layout) || (file == nullptr && !layout.echoes)) return;
  for (const Node* record = first; record != nullptr; record = record->next) {
    layout.writeRecord(record, file, console);
  }
}

// Up to `count` records from `from`, for a walk that knows only `walk`.
template <class Node>
const void* writeRecords(const XalRecordWalk* walk, const void* from, size_t count, XalOut* file, XalOut* console) {
  const auto& layout = *static_cast<const XalLayout<Node>*>(walk->layout);
  const auto* record = static_cast<const Node*>(from);
  for (size_t i = 0; i < count && record != nullptr; ++i, record = record->next) {
    if (file != nullptr || console != nullptr) layout.writeRecord(record, file, console);
  }
  return record;
}

// The list behind `first` in `layout`, as a walk that does not know the record type sees it.
template <class Node>
XalRecordWalk recordWalkOf(uint32_t kind, const Node* first, const XalLayout<Node>& layout) {
  return XalRecordWalk{kind, first, &layout, writeRecords<Node>};
}

}  // namespace xal::record_writer

// Writes `first` and every record behind it. With no `stream` the records go
// to the console. The kind alone picks what happens: the room kind prints its
// message once, the layout's kind writes, any other kind ends the walk at once.
template <class Node>
uint8_t fnXalEditWriteList(uint32_t kind, const Node* first, XalOut* stream, const XalLayout<Node>& layout,
                           XalOut* console) {
  if (first == nullptr) return XAL_WRITE_DONE;
  xal::record_writer::walk(kind, first, stream != nullptr ? stream : console, layout, console);
  return XAL_WRITE_DONE;
}
