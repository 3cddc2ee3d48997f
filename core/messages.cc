// The failure line of a field read.
#include "core/messages.h"

namespace xal::messages {

void fieldFailure(XalOut* console, XalFieldResult result, const XalField* field) {
  switch (result) {
    case XAL_FIELD_ENDED:
      xal::out_stream::text(console, kEndedEarly);
      return;
    case XAL_FIELD_UNREADABLE:
      xal::out_stream::text(console, kUnreadable);
      return;
    case XAL_FIELD_TOO_LONG:
      xal::out_stream::text(console, "a field is longer than ");
      // The capacity counts the terminating NUL, so an 80-byte buffer reports 79.
      xal::out_stream::decimal(console, field->capacity - 1);
      xal::out_stream::text(console, " characters\n");
      return;
    // Both are complete reads, so nothing is printed; with no default label, each result has its
    // own case here.
    case XAL_FIELD_OK:
    case XAL_FIELD_SENTINEL:
      return;
  }
}

}  // namespace xal::messages
