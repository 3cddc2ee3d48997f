// The shared steps of the table parsers.
#include "core/parse_frame.h"

#include <cstring>

#include "core/identifier.h"
#include "core/keyword_table.h"

namespace xal::parse_frame {

// Folds the reader's outcome into a step. The sentinel is a normal end and prints nothing; any
// other result prints its line here, so a caller only passes the step on.
XalStep readField(XalParse* parse, XalField* field, char delimiter) {
  const XalFieldResult read = xal::field_reader::getField(field, &parse->source, delimiter);
  if (read == XAL_FIELD_OK) return XAL_STEP_GO_ON;
  if (read == XAL_FIELD_SENTINEL) return XAL_STEP_END;
  xal::messages::fieldFailure(parse->console, read, field);
  return XAL_STEP_FAIL;
}

// Expects the first field already in the short field. Text "12" gives 12 and reads nothing more;
// text whose number value is 0 is looked up as a keyword, so a keyword worth 500 followed by a
// field "3" gives 503.
XalStep numberedIdentifier(XalParse* parse, uint32_t* identifier) {
  // The sequence number is read into this same buffer, so the keyword has to be looked up before
  // that read overwrites it.
  XalField* field = &parse->shortField;
  *identifier = xal::identifier::numberValue(field->text);
  if (*identifier != 0) return XAL_STEP_GO_ON;
  *identifier = xal::keyword_table::upperCaseAndFind(field->text, field->length, field->capacity);
  // The sequence number counts even when it reads "END OF FILE": it is 0 then.
  const XalStep step = readField(parse, field, '\t');
  // Only a failure leaves here, with the keyword's value alone in `*identifier`; XAL_STEP_END
  // falls through and the record goes on.
  if (step == XAL_STEP_FAIL) return step;
  *identifier += xal::identifier::numberValue(field->text);
  return XAL_STEP_GO_ON;
}

// Works for any field, not just the short one. The copy outlives the field's buffer, which the
// next read reuses; on failure `*copy` is null.
XalStep copyText(XalParse* parse, const XalField* field, std::string_view message, char** copy) {
  *copy = xal::zero_alloc::copyText(parse->arena, field->text, field->length);
  if (*copy != nullptr) return XAL_STEP_GO_ON;
  xal::out_stream::text(parse->console, message);
  return XAL_STEP_FAIL;
}

XalStep keepText(XalParse* parse, char delimiter, std::string_view message, XalText* kept) {
  XalFieldResult read;
  return keepTextRead(parse, delimiter, message, kept, &read);
}

// After readText, `kept` may still point into the long field's buffer, which the next read
// overwrites, so a text not kept in place is moved to the arena before success is reported.
XalStep keepTextRead(XalParse* parse, char delimiter, std::string_view message, XalText* kept, XalFieldResult* read) {
  XalField* field = &parse->longField;
  bool inPlace = false;
  *read = xal::field_reader::readText(field, &parse->source, delimiter, kept, &inPlace);
  // Returns before any allocation, leaving `kept` as readText set it: a heard keepText reports the
  // sentinel's text from there.
  if (*read == XAL_FIELD_SENTINEL) return XAL_STEP_END;
  if (*read != XAL_FIELD_OK) {
    xal::messages::fieldFailure(parse->console, *read, field);
    return XAL_STEP_FAIL;
  }
  // A text kept in place still takes its turn at the allocator, so that an
  // allocation failure shows the same way however the source is read.
  const char* copy = inPlace ? static_cast<const char*>(xal::zero_alloc::zeroed(parse->arena, 0, 1))
                             : xal::zero_alloc::copyText(parse->arena, kept->bytes, kept->length);
  if (copy == nullptr) {
    xal::out_stream::text(parse->console, message);
    return XAL_STEP_FAIL;
  }
  // For a text in place, `copy` only shows that the allocation succeeded; `kept` goes on pointing
  // into the source.
  if (!inPlace) kept->bytes = copy;
  return XAL_STEP_GO_ON;
}

XalStep readList(XalParse* parse, XalIDUnNode** link, char endCharacter, std::string_view message) {
  *link = xal::zero_alloc::record<XalIDUnNode>(parse->arena);
  if (*link == nullptr) {
    xal::out_stream::text(parse->console, message);
    return XAL_STEP_FAIL;
  }
  const bool listed = fnXalEditUnNodeLink(link, &parse->source, endCharacter, parse->arena, parse->console);
  return listed ? XAL_STEP_GO_ON : XAL_STEP_FAIL;
}

// Needs a listener and a `heardStart` set before the field was read. Call it before anything else
// is read, since the end offset is taken from where the source stands now.
void hearField(XalParse* parse, uint8_t field, XalFieldResult result, char delimiter, const char* text, size_t length,
               uint32_t value, bool keyword) {
  XalParseListener* listener = parse->listener;
  XalFieldEvent event;
  event.start = parse->heardStart;
  event.end = xal::source_stream::offset(&parse->source);
  event.role = xal::parse_events::roleOf(listener, field);
  event.field = field;
  event.result = result;
  event.delimiter = delimiter;
  event.text = text;
  event.length = length;
  event.value = value;
  event.keyword = keyword;
  listener->field(listener, event);
}

void beginHelper(XalParse* parse, XalArena* arena, XalOut* console, XalOut* echo, XalOut* recordFile) {
  parse->source = XalSource{};
  parse->arena = arena;
  parse->console = console;
  parse->echo = echo;
  parse->recordFile = recordFile;
  parse->speed = nullptr;
  parse->aheadAt = nullptr;
  parse->listener = nullptr;
  std::memset(parse->shortText, 0, sizeof parse->shortText);
  std::memset(parse->longText, 0, sizeof parse->longText);
  // Both fields point into this XalParse's own arrays, so the record must stay where it is once
  // set up.
  parse->shortField = XalField{parse->shortText, sizeof parse->shortText, 0};
  parse->longField = XalField{parse->longText, sizeof parse->longText, 0};
}

bool begin(XalParse* parse, const char* path, XalEnv* env, const XalEntryReader* reader) {
  beginHelper(parse, env->arena, env->console, env->console, env->recordFile);
  // `speed` stays null on this path, so `end` has no speed part to stop.
  if (env->sourceBytes != nullptr) {  // bytes in memory: read in place, with no speed part beside
    xal::source_stream::openInPlace(&parse->source, env->sourceBytes, env->sourceSize);
    return true;
  }
  parse->speed = env->speed;
  XalSpeed* speed = parse->speed;
  // True means the source is ready and openFile is skipped. A speed part that declines stays in
  // `parse->speed`, so `end` still calls its endParse.
  if (speed != nullptr && speed->beginParse(speed, parse, path, reader)) return true;
  if (xal::source_stream::openFile(&parse->source, path) == xal::source_stream::OPEN_OK) return true;
  xal::out_stream::text(parse->console, xal::messages::kOpenFailed);
  return false;
}

// The speed part is ended while the source is still open. A failed close prints a line but leaves
// `result` unchanged, even XAL_PARSE_OK.
uint8_t end(XalParse* parse, uint8_t result) {
  if (parse->speed != nullptr) parse->speed->endParse(parse->speed, parse);
  const bool closed = xal::source_stream::close(&parse->source, parse->arena);
  if (!closed && result == XAL_PARSE_OK) xal::out_stream::text(parse->console, xal::messages::kCloseFailed);
  return result;
}

}  // namespace xal::parse_frame
