// The field reader: one field of a source, up to the delimiter a parser names.
#pragma once

#include <cstddef>

#include "source_stream.h"
#include "text.h"

// A caller's field buffer. After a read, `text` holds the field and a NUL;
// `length` counts the bytes before the first NUL, so a NUL byte inside a field
// ends its text for every later use.
struct XalField {
  char* text;
  size_t capacity;  // bytes in `text`, the terminating NUL included
  size_t length;
};

enum XalFieldResult : unsigned char {
  XAL_FIELD_SENTINEL = 0,  // the field's whole text is "END OF FILE"
  XAL_FIELD_OK = 1,
  XAL_FIELD_ENDED,     // the input ended before the delimiter
  XAL_FIELD_TOO_LONG,  // the field does not fit its buffer with the NUL
  XAL_FIELD_UNREADABLE,
};

// Reads up to `delimiter`, consumes it without storing it and ends the text
// with a NUL. Never writes past the buffer.
XalFieldResult fnXalEditGetField(XalField* field, XalSource* source, char delimiter);

namespace xal::field {

inline constexpr size_t kShortCapacity = 80;
inline constexpr size_t kLongCapacity = 99999;

bool isSentinel(const XalField* field);

// Reads a field like fnXalEditGetField, leaving it in place when the source is
// read in place (`*inPlace` true: `text` points into the source and stays
// valid); otherwise the field is in the buffer and `text` points there.
XalFieldResult readText(XalField* field, XalSource* source, char delimiter, XalText* text, bool* inPlace);

}  // namespace xal::field
