// Reads a field a block at a time: the delimiter is found with memchr and the
// run before it is copied in one piece.
#include "field_reader.h"

#include <cstring>

namespace xal::field {

namespace {

constexpr char kSentinel[] = "END OF FILE";
constexpr size_t kSentinelLength = sizeof(kSentinel) - 1;

XalFieldResult finish(XalField* field, size_t stored) {
  field->text[stored] = '\0';
  const void* nul = std::memchr(field->text, '\0', stored);
  field->length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - field->text) : stored;
  return isSentinel(field) ? XAL_FIELD_SENTINEL : XAL_FIELD_OK;
}

XalFieldResult endedEarly(XalField* field, const XalSource* source, size_t stored) {
  field->text[stored] = '\0';
  field->length = std::strlen(field->text);
  return source->failed ? XAL_FIELD_UNREADABLE : XAL_FIELD_ENDED;
}

}  // namespace

bool isSentinel(const XalField* field) {
  return field->length == kSentinelLength && std::memcmp(field->text, kSentinel, kSentinelLength) == 0;
}

}  // namespace xal::field

XalFieldResult fnXalEditGetField(XalField* field, XalSource* source, char delimiter) {
  const size_t room = field->capacity - 1;  // one byte stays for the NUL
  size_t stored = 0;
  for (;;) {
    if (source->pos == source->end && !xal::source::refill(source)) {
      return xal::field::endedEarly(field, source, stored);
    }
    const size_t ready = static_cast<size_t>(source->end - source->pos);
    const char* hit = static_cast<const char*>(std::memchr(source->pos, delimiter, ready));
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
    if (hit != nullptr) {
      source->pos = hit + 1;
      return xal::field::finish(field, stored);
    }
    source->pos = source->end;
  }
}
