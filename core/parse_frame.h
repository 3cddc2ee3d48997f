// The skeleton that every table parser shares: open the source, then per
// entry allocate a record, read its first field (the sentinel ends the table),
// let the table read the rest, and link the record once it is complete.
#pragma once

#include <cstdint>

#include "field_reader.h"
#include "list_reader.h"
#include "messages.h"
#include "out_stream.h"
#include "source_stream.h"
#include "text.h"
#include "zero_alloc.h"

// Where a parser writes each record once it is complete, when the record
// file could be opened before the parse; `file` is null otherwise.
struct XalRecordSink {
  XalOut* file = nullptr;
  const void* layout = nullptr;
  void (*write)(const void* layout, const void* record, XalOut* file) = nullptr;
};

// What a run hands its parser: where records come from and where lines go.
struct XalEnv {
  XalArena* arena;
  XalOut* console;
  XalRecordSink sink{};
};

// A parse under way: the source and the parser's two working buffers.
struct XalParse {
  XalSource source;
  XalArena* arena;
  XalOut* console;
  const XalRecordSink* sink;
  XalField shortField;
  XalField longField;
  char shortText[xal::field::kShortCapacity];
  char longText[xal::field::kLongCapacity];
};

enum XalStep : unsigned char {
  XAL_STEP_GO_ON,  // the field or record is complete
  XAL_STEP_END,    // the sentinel ends the table: the parse succeeds
  XAL_STEP_FAIL,   // the failure's line is printed: the parse fails
};

inline constexpr uint8_t XAL_PARSE_OK = 1;
inline constexpr uint8_t XAL_PARSE_FAILED = 255;

namespace xal::parse {

// A field read as a step: the sentinel ends the table, a failure prints its line.
XalStep readField(XalParse* parse, XalField* field, char delimiter);

// Numbered identifier of the short field: its number value, or the keyword
// lookup plus the number value of one more tab-delimited field.
XalStep numberedIdentifier(XalParse* parse, uint32_t* identifier);

// Copy of the short field's text into the arena; prints `message` when it fails.
XalStep copyText(XalParse* parse, const XalField* field, std::string_view message, char** copy);

// Reads the long field and keeps its text: in place when the source is read
// in place, else as a copy in the arena. `message` reports a failed allocation.
XalStep keepText(XalParse* parse, char delimiter, std::string_view message, XalText* kept);

// Allocates an identifier list's head node into `*link` and reads the list up
// to `endCharacter`; `message` reports a head node that cannot be allocated.
XalStep readList(XalParse* parse, XalIDUnNode** link, char endCharacter, std::string_view message);

// Opens the source and sets up the buffers; prints the failure line.
bool begin(XalParse* parse, const char* path, XalEnv* env);

// Closes the source; after a success, a failed close prints its line.
uint8_t end(XalParse* parse, uint8_t result);

// Reads the table behind `*head`; `parseEntry` reads one entry's fields after
// the first, which stands in the short field.
template <class Node>
uint8_t run(Node** head, const char* path, XalEnv* env, XalStep (*parseEntry)(XalParse*, Node*)) {
  XalParse parse;
  Node* tail = *head;
  if (!begin(&parse, path, env)) return XAL_PARSE_FAILED;
  for (;;) {
    const xal::arena::Mark before = xal::arena::mark(parse.arena);
    Node* record = xal::arena::record<Node>(parse.arena);
    if (record == nullptr) {
      xal::out::text(parse.console, xal::msg::kRecordAlloc);
      return end(&parse, XAL_PARSE_FAILED);
    }
    XalStep step = readField(&parse, &parse.shortField, '\t');
    if (step == XAL_STEP_END) xal::out::text(parse.console, xal::msg::kBreak);
    if (step == XAL_STEP_GO_ON) step = parseEntry(&parse, record);
    if (step == XAL_STEP_END) return end(&parse, XAL_PARSE_OK);
    if (step == XAL_STEP_FAIL) return end(&parse, XAL_PARSE_FAILED);
    if (parse.sink->file != nullptr) {
      // Written already, the record is not needed again: its memory serves the next one.
      parse.sink->write(parse.sink->layout, record, parse.sink->file);
      xal::arena::rewind(parse.arena, before);
      continue;
    }
    tail->next = record;
    tail = record;
  }
}

}  // namespace xal::parse
