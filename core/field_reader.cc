// Reads a field a run at a time: the delimiter (and, in place, any byte that
// needs conversion) is found with one vector scan and the run before it is
// copied in one piece.
#include "core/field_reader.h"

#include <cstring>

#include "core/byte_scan.h"

namespace xal::field_reader {

namespace {

constexpr size_t kNearLimit = 256;  // fields this short are searched inline

// Bytes read in place hold no NUL; converted ones may.
XalFieldResult finish(XalField* field, size_t stored, bool mayHoldNul) {
  field->text[stored] = '\0';
  const void* nul = mayHoldNul ? std::memchr(field->text, '\0', stored) : nullptr;
  field->length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - field->text) : stored;
  return isSentinel(field) ? XAL_FIELD_SENTINEL : XAL_FIELD_OK;
}

XalFieldResult endedEarly(XalField* field, const XalSource* source, size_t stored) {
  field->text[stored] = '\0';
  field->length = std::strlen(field->text);
  return source->failed ? XAL_FIELD_UNREADABLE : XAL_FIELD_ENDED;
}

}  // namespace

bool isSentinel(const XalField* field) { return isSentinelText(field->text, field->length); }

XalFieldResult readText(XalField* field, XalSource* source, char delimiter, XalText* text, bool* inPlace) {
  *inPlace = false;
  for (size_t scanned = 0; source->direct;) {
    const size_t ready = static_cast<size_t>(source->end - source->pos);
    // A field that fits leaves room for its delimiter within `capacity` bytes.
    const size_t limit = ready < field->capacity ? ready : field->capacity;
    const char* hit = xal::byte_scan::findByteOrTextSpecial(source->pos + scanned, limit - scanned, delimiter);
    if (hit != nullptr && *hit == delimiter) {
      *text = XalText{source->pos, static_cast<size_t>(hit - source->pos)};
      *inPlace = true;
      source->pos = hit + 1;
      return isSentinelText(text->bytes, text->length) ? XAL_FIELD_SENTINEL : XAL_FIELD_OK;
    }
    if (hit != nullptr) {
      xal::source_stream::convertFromHere(source);  // the whole field is read again, converted
      break;
    }
    if (ready >= field->capacity) {
      field->text[0] = '\0';
      field->length = 0;
      return XAL_FIELD_TOO_LONG;
    }
    scanned = limit;
    if (!xal::source_stream::refill(source)) {
      field->text[0] = '\0';
      field->length = 0;
      return source->failed ? XAL_FIELD_UNREADABLE : XAL_FIELD_ENDED;
    }
  }
  // Read through the buffer from the field's first character on.
  const XalFieldResult result = fnXalEditGetField(field, source, delimiter);
  *text = XalText{field->text, field->length};
  return result;
}

}  // namespace xal::field_reader

XalFieldResult fnXalEditGetField(XalField* field, XalSource* source, char delimiter) {
  const size_t room = field->capacity - 1;  // one byte stays for the NUL
  size_t stored = 0;
  for (;;) {
    if (source->pos == source->end && !xal::source_stream::refill(source)) {
      return xal::field_reader::endedEarly(field, source, stored);
    }
    size_t ready = static_cast<size_t>(source->end - source->pos);
    if (ready > room - stored + 1) ready = room - stored + 1;  // no need to look further
    const char* hit = nullptr;
    if (source->direct) {
      hit =
          xal::byte_scan::findByteOrTextSpecial(source->pos, ready, delimiter);  // in place: conversion may start here
    } else if (room < xal::field_reader::kNearLimit) {
      hit = xal::byte_scan::findByteNear(source->pos, ready, delimiter);
    } else {
      hit = static_cast<const char*>(std::memchr(source->pos, delimiter, ready));
    }
    const size_t take = hit ? static_cast<size_t>(hit - source->pos) : ready;
    if (take > room - stored) {
      std::memcpy(field->text + stored, source->pos, room - stored);
      source->pos += room - stored;
      field->text[room] = '\0';
      field->length = std::strlen(field->text);
      return XAL_FIELD_TOO_LONG;
    }
    std::memcpy(field->text + stored, source->pos, take);
    stored += take;
    if (hit != nullptr && *hit == delimiter) {
      source->pos = hit + 1;
      return xal::field_reader::finish(field, stored, !source->direct);
    }
    if (hit != nullptr) {
      source->pos = hit;  // the bytes before it stand as they are
      xal::source_stream::convertFromHere(source);
      continue;
    }
    source->pos = source->end;
  }
}
