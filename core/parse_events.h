// What a parse tells whoever listens as it reads a table: where each entry
// starts, and each field and list item, with its byte range in the source, the
// delimiter that ended it, its role and what it became. The compilers parse
// with XalNoObserver, for which the parse's templates compile to the code they
// had before; tools (the checker, the editor's server, the fixer) parse with a
// XalParseListener.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/field_reader.h"
#include "core/table_description.h"

// Nobody listens: the compilers' observer.
struct XalNoObserver {};

struct XalFieldEvent {
  uint64_t start = 0;  // raw offset of its first byte
  uint64_t end = 0;    // raw offset where the reader stands after it: its delimiter taken, or where it stopped
  XalFieldRole role = XAL_ROLE_TEXT;
  uint8_t field = 0;                     // its index among the table's described fields
  XalFieldResult result = XAL_FIELD_OK;  // or how its reading ended: the sentinel, a failure
  char delimiter = '\t';                 // the byte that ends it (a list item's: the comma)
  const char* text = "";  // as read, up to its first NUL, before any keyword lookup; valid during the call
  size_t length = 0;
  uint32_t value = 0;    // the identifier or number it became; 0 for a text
  bool keyword = false;  // the value is a keyword's (a numbered identifier's: before its sequence number)
};

// A listener: a record of functions, embedded as the first member of the
// listener's own record.
struct XalParseListener {
  void (*entry)(XalParseListener* self, uint64_t start);              // an entry begins
  void (*field)(XalParseListener* self, const XalFieldEvent& event);  // a field, once read (a list: after its items)
  void (*item)(XalParseListener* self, const XalFieldEvent& event);   // one item of the list `event.field`
  void (*end)(XalParseListener* self, uint8_t result, uint64_t at);   // the parse ends (XAL_PARSE_OK at the sentinel)
  const XalTableDescription* described = nullptr;                     // the table read: gives each field's role
  bool done = false;  // set by the listener once it has heard enough: the parse stops before the next entry
};

namespace xal::parse_events {

template <class Observer>
inline constexpr bool kHeard = std::is_same_v<Observer, XalParseListener>;

inline XalFieldRole roleOf(const XalParseListener* listener, uint8_t field) {
  const XalTableDescription* d = listener->described;
  return d != nullptr && field < d->fields.size() ? d->fields[field].role : XAL_ROLE_TEXT;
}

}  // namespace xal::parse_events
