// The field reader: one field of a source, up to the delimiter a parser names.
#pragma once

#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/byte_scan.h"
#include "core/source_stream.h"
#include "core/text.h"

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

namespace xal::field_reader {

inline constexpr size_t kShortCapacity = 80;
inline constexpr size_t kLongCapacity = 99999;

bool isSentinel(const XalField* field);

inline constexpr char kSentinel[] = "END OF FILE";  // the first field that ends a table

inline bool isSentinelText(const char* text, size_t length) {
  return length == sizeof kSentinel - 1 && std::memcmp(text, kSentinel, sizeof kSentinel - 1) == 0;
}

// fnXalEditGetField, with the common case inline: a field of fewer than 16
// bytes read in place and needing no conversion, found and copied with one
// 16-byte load and store (the bytes after its NUL in the buffer are left
// undefined).
inline XalFieldResult getField(XalField* field, XalSource* source, char delimiter) {
#if defined(__SSE2__)
  if (source->direct && source->end - source->pos >= 16 && field->capacity > 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source->pos));
    const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(delimiter))));
    const unsigned special = xal::byte_scan::textSpecialMask(chunk);
    // The delimiter comes first: no byte before it needs conversion.
    if (hits != 0 && (special & (hits ^ (hits - 1))) == 0) {
      const auto length = static_cast<size_t>(__builtin_ctz(hits));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(field->text), chunk);
      field->text[length] = '\0';
      field->length = length;
      source->pos += length + 1;
      return isSentinelText(field->text, length) ? XAL_FIELD_SENTINEL : XAL_FIELD_OK;
    }
  }
#endif
  return fnXalEditGetField(field, source, delimiter);
}

// Reads a field like fnXalEditGetField, leaving it in place when the source is
// read in place (`*inPlace` true: `text` points into the source and stays
// valid); otherwise the field is in the buffer and `text` points there.
XalFieldResult readText(XalField* field, XalSource* source, char delimiter, XalText* text, bool* inPlace);

}  // namespace xal::field_reader
