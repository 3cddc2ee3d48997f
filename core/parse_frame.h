// The skeleton that every table parser shares: open the source, then per
// entry allocate a record, read its first field (the sentinel ends the table),
// let the table read the rest, and link the record once it is complete.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/field_reader.h"
#include "core/identifier.h"
#include "core/keyword_table.h"
#include "core/list_reader.h"
#include "core/messages.h"
#include "core/out_stream.h"
#include "core/parse_events.h"
#include "core/record_writer.h"
#include "core/source_stream.h"
#include "core/speed.h"
#include "core/text.h"
#include "core/zero_alloc.h"

// What a run hands its parser: where records come from and where lines go.
struct XalEnv {
  XalArena* arena;
  XalOut* console;
  XalOut* recordFile = nullptr;       // when set, each record is written to it once complete
  XalSpeed* speed = nullptr;          // a faster way of running, or none
  const char* sourceBytes = nullptr;  // when set, the source is these bytes, read in place; the path only names it
  size_t sourceSize = 0;
  XalParseListener* listener = nullptr;  // hears a parse run with it as observer
};

// A parse under way: the source and the parser's two working buffers.
struct XalParse {
  XalSource source;
  XalArena* arena;
  XalOut* console;
  XalOut* echo;        // a table's echo lines: the console, or a helper's own stream
  XalOut* recordFile;  // when set, each record is written to it once complete
  XalSpeed* speed;
  const char* aheadAt;  // once the parse reaches it, `speed` has records read ahead for it; null: none
  XalField shortField;
  XalField longField;
  char shortText[xal::field_reader::kShortCapacity];
  char longText[xal::field_reader::kLongCapacity];
  // Only a parse that is heard uses these: the listener, and the field read
  // last as it stood in the source, before a keyword lookup upper-cased it.
  XalParseListener* listener;
  uint64_t heardStart;
  size_t heardLength;
  char heardText[xal::field_reader::kShortCapacity];
};

enum XalStep : unsigned char {
  XAL_STEP_GO_ON,  // the field or record is complete
  XAL_STEP_END,    // the sentinel ends the table: the parse succeeds
  XAL_STEP_FAIL,   // the failure's line is printed: the parse fails
};

inline constexpr uint8_t XAL_PARSE_OK = 1;
inline constexpr uint8_t XAL_PARSE_FAILED = 255;

namespace xal::parse_frame {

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

// keepText, telling how the field's reading ended in `read`.
XalStep keepTextRead(XalParse* parse, char delimiter, std::string_view message, XalText* kept, XalFieldResult* read);

// Allocates an identifier list's head node into `*link` and reads the list up
// to `endCharacter`; `message` reports a head node that cannot be allocated.
XalStep readList(XalParse* parse, XalIDUnNode** link, char endCharacter, std::string_view message);

// Tells the listener of a heard parse about the field read last: read in
// full up to `delimiter` when `result` is XAL_FIELD_OK, with what it became.
void hearField(XalParse* parse, uint8_t field, XalFieldResult result, char delimiter, const char* text, size_t length,
               uint32_t value, bool keyword);

// The same for a field of the short buffer read in full, whose text as it
// stood in the source was kept.
inline void hearShortField(XalParse* parse, uint8_t field, char delimiter, uint32_t value, bool keyword) {
  hearField(parse, field, XAL_FIELD_OK, delimiter, parse->heardText, parse->heardLength, value, keyword);
}

// The steps above, for a parse with an observer: with XalNoObserver each is
// exactly the step above; with a listener, each field is also heard, as field
// number `field` of the table's description.
template <class Observer>
XalStep readField(XalParse* parse, XalField* field, char delimiter, uint8_t index) {
  if constexpr (!xal::parse_events::kHeard<Observer>) {
    return readField(parse, field, delimiter);
  } else {
    parse->heardStart = xal::source_stream::offset(&parse->source);
    const XalFieldResult read = xal::field_reader::getField(field, &parse->source, delimiter);
    if (read == XAL_FIELD_OK) {
      parse->heardLength = field->length < sizeof parse->heardText ? field->length : sizeof parse->heardText - 1;
      std::memcpy(parse->heardText, field->text, parse->heardLength);
      parse->heardText[parse->heardLength] = '\0';
      return XAL_STEP_GO_ON;
    }
    hearField(parse, index, read, delimiter, field->text, field->length, 0, false);
    if (read == XAL_FIELD_SENTINEL) return XAL_STEP_END;
    xal::messages::fieldFailure(parse->console, read, field);
    return XAL_STEP_FAIL;
  }
}

// The identifier-field rule on the short field, heard as field `index`.
template <class Observer>
uint32_t identifierField(XalParse* parse, uint8_t index) {
  const uint32_t identifier = xal::identifier::fromField(&parse->shortField);
  if constexpr (xal::parse_events::kHeard<Observer>) {
    hearShortField(parse, index, '\t', identifier,
                   xal::identifier::numberValue(parse->heardText) == 0 && identifier != 0);
  }
  return identifier;
}

template <class Observer>
XalStep numberedIdentifier(XalParse* parse, uint32_t* identifier) {
  if constexpr (!xal::parse_events::kHeard<Observer>) {
    return numberedIdentifier(parse, identifier);
  } else {
    XalField* field = &parse->shortField;
    const uint32_t number = xal::identifier::numberValue(field->text);
    if (number != 0) {
      *identifier = number;
      hearShortField(parse, 0, '\t', number, false);
      return XAL_STEP_GO_ON;
    }
    const uint32_t keyword = xal::keyword_table::upperCaseAndFind(field->text, field->length, field->capacity);
    hearShortField(parse, 0, '\t', keyword, true);
    const XalStep step = readField<Observer>(parse, field, '\t', 1);
    if (step == XAL_STEP_FAIL) return step;
    const uint32_t sequence = xal::identifier::numberValue(field->text);
    if (step == XAL_STEP_GO_ON) hearShortField(parse, 1, '\t', sequence, false);
    *identifier = keyword + sequence;
    return XAL_STEP_GO_ON;
  }
}

template <class Observer>
XalStep keepText(XalParse* parse, char delimiter, std::string_view message, XalText* kept, uint8_t index) {
  if constexpr (!xal::parse_events::kHeard<Observer>) {
    return keepText(parse, delimiter, message, kept);
  } else {
    parse->heardStart = xal::source_stream::offset(&parse->source);
    XalFieldResult read = XAL_FIELD_OK;
    const XalStep step = keepTextRead(parse, delimiter, message, kept, &read);
    const XalField* field = &parse->longField;
    if (step == XAL_STEP_GO_ON) {
      hearField(parse, index, XAL_FIELD_OK, delimiter, kept->bytes, kept->length, 0, false);
    } else if (read == XAL_FIELD_SENTINEL) {
      // Read in place, the sentinel's text stands in the source, not in the field's buffer.
      hearField(parse, index, read, delimiter, kept->bytes, kept->length, 0, false);
    } else if (read != XAL_FIELD_OK) {
      hearField(parse, index, read, delimiter, field->text, field->length, 0, false);
    }
    return step;
  }
}

template <class Observer>
XalStep readList(XalParse* parse, XalIDUnNode** link, char endCharacter, std::string_view message, uint8_t index) {
  if constexpr (!xal::parse_events::kHeard<Observer>) {
    return readList(parse, link, endCharacter, message);
  } else {
    parse->heardStart = xal::source_stream::offset(&parse->source);
    const uint64_t start = parse->heardStart;
    *link = xal::zero_alloc::record<XalIDUnNode>(parse->arena);
    if (*link == nullptr) {
      xal::out_stream::text(parse->console, message);
      return XAL_STEP_FAIL;
    }
    XalFieldResult stoppedBy = XAL_FIELD_OK;
    const bool listed = xal::list_reader::readItems<XalParseListener>(
        link, &parse->source, endCharacter, parse->arena, parse->console, parse->listener, index, &stoppedBy);
    parse->heardStart = start;
    hearField(parse, index, stoppedBy, endCharacter, "", 0, 0, false);
    return listed ? XAL_STEP_GO_ON : XAL_STEP_FAIL;
  }
}

// Opens the source and sets up the buffers; prints the failure line.
bool begin(XalParse* parse, const char* path, XalEnv* env, const XalEntryReader* reader);

// Ends whatever ran beside the parse and closes the source; after a success,
// a failed close prints its line.
uint8_t end(XalParse* parse, uint8_t result);

// Sets up the buffers of a parse on a helper thread, with the helper's own
// arena, console, echo and record file; its source is opened for each piece
// it reads.
void beginHelper(XalParse* parse, XalArena* arena, XalOut* console, XalOut* echo, XalOut* recordFile);

// A table's own step and layout, for code that reads entries without knowing
// the record type.
template <class Node>
struct XalTableReader {
  XalEntryReader reader;  // first: the code that knows only this finds the rest
  XalStep (*parseEntry)(XalParse*, Node*);
  const XalLayout<Node>* layout;
};

// One entry from where the source stands: a record allocated, its first
// field read (the sentinel ends the table), the rest read by the table's step.
template <class Node, class Observer = XalNoObserver>
XalStep readEntry(XalParse* parse, XalStep (*parseEntry)(XalParse*, Node*), Node** record) {
  *record = xal::zero_alloc::record<Node>(parse->arena);
  if (*record == nullptr) {
    xal::out_stream::text(parse->console, xal::messages::kRecordAlloc);
    return XAL_STEP_FAIL;
  }
  if constexpr (xal::parse_events::kHeard<Observer>) {
    parse->listener->entry(parse->listener, xal::source_stream::offset(&parse->source));
  }
  XalStep step = readField<Observer>(parse, &parse->shortField, '\t', 0);
  if (step == XAL_STEP_END) xal::out_stream::text(parse->console, xal::messages::kBreak);
  if (step == XAL_STEP_GO_ON) step = parseEntry(parse, *record);
  return step;
}

// A complete record, handed on: written to the record file at once (its
// memory then serves the next record), or else linked behind `*tail`.
template <class Node>
void handOn(XalParse* parse, const XalTableReader<Node>& table, Node* record, xal::zero_alloc::Mark before,
            Node** tail) {
  if (parse->recordFile != nullptr) {
    // A heard parse is a tool's reading: its records go nowhere, so they are not laid out.
    if (parse->listener == nullptr) table.layout->writeRecord(record, parse->recordFile, nullptr);
    xal::zero_alloc::rewind(parse->arena, before);
    return;
  }
  (*tail)->next = record;
  *tail = record;
}

// The plain records before `upTo`, handed on like the parse's own; an entry
// that is not plain stops the reading at its first byte.
template <class Node>
const char* readPlainRecords(const XalEntryReader* self, XalParse* parse, const char* upTo, XalChunkList* list,
                             bool* stopped) {
  // A copy: the original lives on the parse's own stack, which a helper must not read per record.
  const XalTableReader<Node> table = *reinterpret_cast<const XalTableReader<Node>*>(self);
  Node start{};
  Node* tail = &start;
  *stopped = false;
  const char* reached = nullptr;
  while (reached == nullptr && parse->source.pos < upTo) {
    const char* first = parse->source.pos;
    const xal::zero_alloc::Mark before = xal::zero_alloc::mark(parse->arena);
    const size_t echoed = parse->echo->used;
    Node* record = nullptr;
    const bool plain = readEntry(parse, table.parseEntry, &record) == XAL_STEP_GO_ON && parse->source.direct &&
                       parse->console->used == 0 && !parse->console->failed && !parse->echo->failed;
    if (plain) {
      handOn(parse, table, record, before, &tail);
      continue;
    }
    // The parse reads this entry again itself, echo and all.
    xal::zero_alloc::rewind(parse->arena, before);
    parse->echo->used = echoed;
    *stopped = true;
    reached = first;
  }
  if (tail != &start) {
    list->first = start.next;
    list->last = tail;
  }
  return reached != nullptr ? reached : parse->source.pos;
}

// Takes what the speed part read ahead for where the parse stands, linking
// its kept records behind `*tail`.
template <class Node>
void takeAhead(XalParse* parse, Node** tail) {
  while (parse->aheadAt != nullptr && (!parse->source.direct || parse->source.pos >= parse->aheadAt)) {
    XalChunkList taken;
    parse->speed->takeAhead(parse->speed, parse, &taken);
    if (taken.first == nullptr) continue;
    (*tail)->next = static_cast<Node*>(taken.first);
    *tail = static_cast<Node*>(taken.last);
  }
}

// Reads the table behind `*head`; `parseEntry` reads one entry's fields after
// the first, which stands in the short field; records written while the
// source is read are written in `layout`. With a listener as `Observer`, the
// env's listener hears every entry and field, and the end of the parse.
template <class Node, class Observer = XalNoObserver>
uint8_t readTable(Node** head, const char* path, XalEnv* env, XalStep (*parseEntry)(XalParse*, Node*),
                  const XalLayout<Node>& layout) {
  XalParse parse;
  const XalTableReader<Node> table{{readPlainRecords<Node>}, parseEntry, &layout};
  if (!begin(&parse, path, env, &table.reader)) return XAL_PARSE_FAILED;
  if constexpr (xal::parse_events::kHeard<Observer>) parse.listener = env->listener;
  Node* tail = *head;
  for (;;) {
    if (parse.aheadAt != nullptr) takeAhead(&parse, &tail);
    if constexpr (xal::parse_events::kHeard<Observer>) {
      if (parse.listener->done) return end(&parse, XAL_PARSE_OK);
    }
    const xal::zero_alloc::Mark before = xal::zero_alloc::mark(parse.arena);
    Node* record = nullptr;
    const XalStep read = readEntry<Node, Observer>(&parse, parseEntry, &record);
    if (read != XAL_STEP_GO_ON) {
      const uint8_t result = read == XAL_STEP_END ? XAL_PARSE_OK : XAL_PARSE_FAILED;
      if constexpr (xal::parse_events::kHeard<Observer>) {
        parse.listener->end(parse.listener, result, xal::source_stream::offset(&parse.source));
      }
      return end(&parse, result);
    }
    handOn(&parse, table, record, before, &tail);
  }
}

}  // namespace xal::parse_frame
