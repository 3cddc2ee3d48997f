// The walk of each table, field by field in the order its parser reads them,
// with the same readers, so that it stops exactly where the compiler stops.
#include "check/table_walk.h"

#include <algorithm>
#include <cstring>

#include "check/text_shape.h"
#include "check/walk_state.h"
#include "identifier.h"

namespace xal::check {

namespace {

// Reads a table entry by entry, checks each field as it is read, and gathers diagnostics,
// identifiers and references in the walk's result. walkTable sets up the walk, walkEntries loops
// over the entries, and walkEntry picks the reader for the table's kind. They share one XalWalk,
// which holds the source position and the field buffers, so a field's text lasts only until its
// buffer is read into again. An entry that answers anything but go on ends the loop, and its
// identifier is not noted.
enum XalWalkStep : unsigned char { XAL_WALK_GO_ON, XAL_WALK_END, XAL_WALK_FAIL };

bool holds(const XalFieldAt& field, std::string_view what) {
  return std::string_view(field.text, field.length).find(what) != std::string_view::npos;
}

// Notes where the compiler gives up on a field it cannot read.
XalWalkStep stopAt(XalWalk* walk, XalFieldResult read, const XalFieldAt& field, bool listItem) {
  XalWalkStop& stop = walk->result->stop;
  stop.failed = true;
  stop.fieldOffset = field.offset;
  // A field that is too long is placed at its own start, because the mistake lies before it; the
  // other failures are placed where the reader stood.
  if (read == XAL_FIELD_TOO_LONG) {
    stop.offset = field.offset;
    stop.hint = listItem ? "a list item holds at most 79 characters: is the comma after the last item missing?"
                         : "a field this long usually means a missing tab or line end before it";
  } else {
    stop.offset = xal::source::offset(&walk->source);
    if (read == XAL_FIELD_UNREADABLE) {
      stop.hint = "the file could not be read to its end";
    } else if (holds(field, "END OF FILE")) {
      // The words were read but not taken as the sentinel: a file that ends in "END OF FILE" and a
      // line feed, with no tab, arrives here.
      stop.hint = "END OF FILE must be followed by a tab, not a line end (some editors strip a trailing tab)";
    } else {
      stop.hint = "the table must end with a line that reads END OF FILE followed by a tab";
    }
  }
  return XAL_WALK_FAIL;
}

// Turns a reader's result into a step. Only a real failure goes through stopAt, so a walk that
// ends at the sentinel leaves the stop record untouched.
XalWalkStep stepOf(XalWalk* walk, XalFieldResult read, const XalFieldAt& field, bool listItem = false) {
  if (read == XAL_FIELD_OK) return XAL_WALK_GO_ON;
  if (read == XAL_FIELD_SENTINEL) return XAL_WALK_END;
  return stopAt(walk, read, field, listItem);
}

XalWalkStep readShort(XalWalk* walk, XalFieldAt* field, char delimiter) {
  // Taken before the read, which moves the source past the field.
  field->offset = xal::source::offset(&walk->source);
  const XalFieldResult read = xal::field::getField(&walk->shortField, &walk->source, delimiter);
  // The text lies in the short buffer shared by all short fields: the next readShort overwrites
  // it, so a caller must use or copy it first.
  field->text = walk->shortField.text;
  field->length = walk->shortField.length;
  return stepOf(walk, read, *field);
}

XalWalkStep readLong(XalWalk* walk, XalFieldAt* field, char delimiter) {
  field->offset = xal::source::offset(&walk->source);
  XalText text{walk->longField.text, 0};
  bool inPlace = false;
  const XalFieldResult read = xal::field::readText(&walk->longField, &walk->source, delimiter, &text, &inPlace);
  // After a full read the text is where readText says it is. After a failed one, what was read so
  // far is taken from the long buffer, so that stopAt can look for END OF FILE in it.
  if (read == XAL_FIELD_OK || read == XAL_FIELD_SENTINEL) {
    field->text = text.bytes;
    field->length = text.length;
  } else {
    field->text = walk->longField.text;
    field->length = walk->longField.length;
  }
  return stepOf(walk, read, *field);
}

// A field that is exactly END OF FILE where the table does not expect it.
XalWalkStep sentinelIn(XalWalk* walk, const XalFieldAt& field, const char* what) {
  report(walk, XAL_W_SENTINEL_IN_FIELD, field.offset,
         "the " + std::string(what) + " is exactly END OF FILE: the table ends here, without this entry",
         "change the text, or move the closing line to the start of a line of its own");
  // Ending here rather than failing makes walkEntries look at what follows, and keeps the
  // unfinished entry's identifier out of the result.
  return XAL_WALK_END;
}

bool hasLineEndAfterText(const XalFieldAt& field) {
  if (std::memchr(field.text, '\n', field.length) == nullptr) return false;
  const std::string_view text(field.text, field.length);
  // White space before the text may hold line feeds without counting: "\nabc" gives false,
  // "abc\nde" gives true, and a field of white space alone gives false.
  const size_t start = text.find_first_not_of(" \t\n\v\f\r");
  return start != std::string_view::npos && text.find('\n', start) != std::string_view::npos;
}

void noteReference(XalWalk* walk, uint32_t identifier, uint64_t offset) {
  // The class sits in the top six bits of an identifier.
  const uint32_t kind = identifier & 0xFC000000u;
  // Exactly one class bit must be set, and it must be one of the kinds asked for. With 0x0C000000,
  // kind & (kind - 1) leaves 0x08000000, so it is dropped; with 0x04000000 it leaves 0.
  if (kind == 0 || (kind & (kind - 1)) != 0 || (kind & walk->setup->referencedKinds) == 0) return;
  // Fields of an entry read out of step stand in the wrong columns, and a walk that places
  // duplicates keeps no references.
  if (walk->shifted || walk->setup->duplicates != nullptr) return;
  walk->result->references.push_back(XalReference{identifier, offset});
}

void noteIdentifier(XalWalk* walk, uint32_t identifier, uint64_t offset) {
  if (identifier == 0) return;
  const std::vector<uint32_t>* duplicates = walk->setup->duplicates;
  // Without a list of duplicates the walk only collects identifiers. With one, it reports where
  // those identifiers stand again and collects none.
  if (duplicates == nullptr) {
    if (walk->keepsIdentifiers) walk->result->identifiers.push_back(identifier);
    return;
  }
  // The search needs the list to be sorted.
  if (!std::binary_search(duplicates->begin(), duplicates->end(), identifier)) return;
  // emplace keeps the offset stored first. An identifier at offsets 10, 50 and 90 is reported at
  // 50 and at 90, both times with 10 as the related place.
  const auto [first, isFirst] = walk->firstSeen.emplace(identifier, offset);
  if (isFirst || !wants(walk, XAL_W_DUPLICATE_IDENTIFIER)) return;
  const size_t before = walk->result->diagnostics.size();
  report(walk, XAL_W_DUPLICATE_IDENTIFIER, offset,
         "the identifier " + describeIdentifier(identifier) + " is defined again: the game sees two entries",
         "give each entry its own identifier");
  // report may have added nothing; back() would then be an earlier diagnostic, or the list would
  // be empty.
  if (walk->result->diagnostics.size() > before) {
    walk->result->diagnostics.back().relatedOffset = first->second;
    walk->result->diagnostics.back().relatedMessage = "first defined here";
  }
}

// An identifier field read up to a tab, whose number value the caller has
// already taken; a line end in it is a missing tab.
uint32_t identifierOf(XalWalk* walk, const XalFieldAt& field, XalIdentifierRole role, const char* what,
                      uint32_t number) {
  const uint32_t value = checkIdentifier(walk, field, number, role, what);
  if (value != 0 && hasLineEndAfterText(field)) reportAcrossLines(walk, field, what);
  return value;
}

uint32_t identifierOf(XalWalk* walk, const XalFieldAt& field, XalIdentifierRole role, const char* what) {
  return identifierOf(walk, field, role, what, xal::id::numberValue(field.text));
}

// The numbered identifier of a talk or clue line; `asNumber` tells whether it
// was written as a number, without a sequence number.
XalWalkStep numberedIdentifier(XalWalk* walk, const XalFieldAt& first, uint32_t* identifier, bool* asNumber) {
  // Any field whose number value is 0 is taken as a keyword, and a sequence number is then
  // expected after it.
  const uint32_t number = xal::id::numberValue(first.text);
  *asNumber = number != 0;
  *identifier = identifierOf(walk, first, XAL_ROLE_NUMBERED, "identifier", number);
  if (*asNumber) return XAL_WALK_GO_ON;
  XalFieldAt sequence{};
  // This read reuses the buffer that `first` points into, so the identifier has to be worked out
  // before it.
  const XalWalkStep read = readShort(walk, &sequence, '\t');
  // Only a failed read leaves here. A sentinel in place of the sequence number does not end the
  // table: checkSequenceNumber is told of it and the entry goes on.
  if (read == XAL_WALK_FAIL) return read;
  checkSequenceNumber(walk, sequence, read == XAL_WALK_END);
  *identifier += xal::id::numberValue(sequence.text);
  return XAL_WALK_GO_ON;
}

// A clue identifier written as a number and then a sequence number: the
// number is read as the start of the attached-to list.
bool sequenceAfterNumber(std::string_view item, size_t endAt, bool numberedAsNumber) {
  if (!numberedAsNumber || endAt == 0 || endAt == std::string_view::npos) return false;
  // For "12\tK" with a tab as the end character, endAt is 2 and "12" is all digits, so the answer
  // is true; "a2\tK" gives false.
  return item.substr(0, endAt).find_first_not_of("0123456789") == std::string_view::npos;
}

// Reads items up to their commas until the end character directly follows a comma. "A,B,\n" gives
// A and B and then stops at the line feed; in "A,B\nC," the second item becomes "B\nC", which is
// how a missing last comma shows.
XalWalkStep readList(XalWalk* walk, char endCharacter, const char* what, bool references, bool numberedAsNumber = false) {
  bool afterNumber = false;
  bool firstItem = true;
  uint64_t previousOffset = 0;
  for (;;) {
    XalFieldAt item{};
    item.offset = xal::source::offset(&walk->source);
    const XalFieldResult read = xal::field::getField(&walk->item, &walk->source, ',');
    item.text = walk->item.text;
    item.length = walk->item.length;
    if (read == XAL_FIELD_SENTINEL) {
      report(walk, XAL_W_SENTINEL_IN_FIELD, item.offset,
             "END OF FILE as a list item ends the list but not the table: what follows its comma starts the next field");
      // The list is over without its end character having been looked for, so the caller's next
      // field starts right after the comma.
      return XAL_WALK_GO_ON;
    }
    if (read != XAL_FIELD_OK) return stopAt(walk, read, item, true);
    const std::string_view text(item.text, item.length);
    size_t blanks = 0;
    for (size_t n; (n = xal::shape::blankAt(text, blanks)) != 0;) blanks += n;
    const size_t endAt = text.find(endCharacter);
    const uint32_t number = xal::id::numberValue(item.text);
    // Stays 0 in every branch that finds the item misshapen, and noteReference drops a 0, so text
    // swallowed by mistake never becomes a reference.
    uint32_t identifier = 0;
    // The order of these tests matters: an item such as " \nNEXT" also holds the end character,
    // and would be told as a missing comma if the narrower cases did not come first.
    if (blanks > 0 && blanks < text.size() && text[blanks] == endCharacter) {
      reportShift(walk, XAL_W_LIST_SPACE, item.offset,
                  "a space after the last comma of the list: the list runs on to the next comma",
                  "remove the space after the last comma");
    } else if (endCharacter == '\n' && !text.empty() && text.front() == '\t') {
      reportShift(walk, XAL_W_EXTRA_FIELDS, item.offset,
                  "this line has more fields than a character line: a tab follows the list's last comma",
                  "remove the extra column");
    } else if (firstItem && sequenceAfterNumber(text, endAt, numberedAsNumber)) {
      reportShift(walk, XAL_W_TALK_SEQUENCE_NUMBER, item.offset,
                  "the identifier is written as a number, so no sequence number follows it: " +
                      std::string(text.substr(0, endAt)) + " is read as the start of the attached-to list",
                  "drop the sequence number, or write the identifier as its keyword");
    } else if (endAt != std::string_view::npos) {
      reportShift(walk, XAL_W_LIST_MISSING_COMMA, item.offset,
                  "the list's last item has no comma after it: it runs on to the next comma and swallows what lies between",
                  "end every item with a comma, the last one too", endAt);
    } else if (endCharacter == '\n' && text.find('\t') != std::string_view::npos) {
      // A list that ends with a line feed is the last field of its line, so a tab inside an item
      // means surplus fields. For "LOC\tX" the message names LOC.
      reportShift(walk, XAL_W_EXTRA_FIELDS, item.offset,
                  "a tab in the location " + std::string(text.substr(0, text.find('\t'))) +
                      ": the line has more fields than a character line (a tab inside a description ends it, and "
                      "the rest is read as the location list)",
                  "remove the tab, or the extra column");
    } else {
      identifier = checkIdentifier(walk, item, number, XAL_ROLE_LIST_ITEM, what);
      const bool threeDigits = text.size() == 3 && text.find_first_not_of("0123456789") == std::string_view::npos;
      // "1,024," arrives as the items 1 and 024, and the report is placed at the 1. A group such
      // as 234 is not reported, since it could be an item of its own.
      if (afterNumber && threeDigits && text.front() == '0') {
        report(walk, XAL_W_THOUSANDS_SEPARATOR, previousOffset,
               "a number with a thousands separator in a list is read as two items: the second, " +
                   std::string(text) + ", is 0",
               "write the number without separators");
      }
    }
    if (references) noteReference(walk, identifier, item.offset);
    // Uses the number rather than the identifier, which is 0 after a misshapen item.
    afterNumber = number != 0;
    previousOffset = item.offset;
    firstItem = false;
    // Only looked at, not taken: unless it is the end character, this byte begins the next item.
    const int after = xal::source::peek(&walk->source);
    // A list needs its end character even after a last comma, so running out of input here is a
    // failure.
    if (after < 0) return stopAt(walk, walk->source.failed ? XAL_FIELD_UNREADABLE : XAL_FIELD_ENDED, item, true);
    if (after == static_cast<unsigned char>(endCharacter)) {
      // Steps over the end character, so that the next field or entry starts after it.
      ++walk->source.pos;
      return XAL_WALK_GO_ON;
    }
  }
}

XalWalkStep walkDeath(XalWalk* walk, const XalFieldAt& first, uint32_t* identifier) {
  const uint32_t number = xal::id::numberValue(first.text);
  // A death line cannot start with 0: the walk fails here, and both offsets point at the first
  // field because that field itself was read in full.
  if (number == 0) {
    XalWalkStop& stop = walk->result->stop;
    stop.failed = true;
    stop.offset = stop.fieldOffset = first.offset;
    stop.hint = firstFieldHint(first, walk->entries);
    if (stop.hint.empty()) stop.hint = "each death line starts with a number other than 0 and a tab";
    return XAL_WALK_FAIL;
  }
  // A number with a line end after it has run on from another line, so it goes through the
  // identifier check that also reports the missing tab.
  if (hasLineEndAfterText(first)) {
    identifierOf(walk, first, XAL_ROLE_FIRST, "death number");
  } else {
    checkDeathNumber(walk, first, number);
  }
  *identifier = KIND_DEATH + number;
  XalFieldAt description{};
  const XalWalkStep read = readLong(walk, &description, '\n');
  if (read == XAL_WALK_END) return sentinelIn(walk, description, "description");
  if (read == XAL_WALK_GO_ON) checkText(walk, description, "description", true);
  return read;
}

XalWalkStep walkCharacter(XalWalk* walk, const XalFieldAt& first, uint32_t* identifier) {
  *identifier = identifierOf(walk, first, XAL_ROLE_FIRST, "identifier");
  XalFieldAt name{};
  XalWalkStep read = readShort(walk, &name, '\t');
  if (read == XAL_WALK_END) return sentinelIn(walk, name, "name");
  if (read == XAL_WALK_FAIL) return read;
  // An empty name is only a warning: the entry is read on, as are its description and locations.
  if (name.length == 0) {
    report(walk, XAL_W_LEADING_TAB, name.offset, "the name is empty", "a tab typed twice?");
  } else if (std::memchr(name.text, '\n', name.length) != nullptr) {
    reportAcrossLines(walk, name, "name");
  }
  checkText(walk, name, "name", false);
  XalFieldAt description{};
  read = readLong(walk, &description, '\t');
  if (read == XAL_WALK_END) return sentinelIn(walk, description, "description");
  if (read == XAL_WALK_FAIL) return read;
  checkText(walk, description, "description", false);
  // The list's step is the entry's step. A sentinel among the locations ends just the list, so the
  // character's identifier is still noted.
  return readList(walk, '\n', "location", true);
}

XalWalkStep readReference(XalWalk* walk, XalFieldAt* field, const char* what, uint32_t* value) {
  const XalWalkStep read = readShort(walk, field, '\t');
  if (read == XAL_WALK_END) return sentinelIn(walk, *field, what);
  // When the read does not go on, *value is left as the caller set it.
  if (read == XAL_WALK_GO_ON) {
    *value = identifierOf(walk, *field, XAL_ROLE_REFERENCE, what);
    noteReference(walk, *value, field->offset);
  }
  return read;
}

XalWalkStep walkTalk(XalWalk* walk, const XalFieldAt& first, uint32_t* identifier) {
  bool writtenAsNumber = false;
  XalWalkStep read = numberedIdentifier(walk, first, identifier, &writtenAsNumber);
  if (read != XAL_WALK_GO_ON) return read;
  XalFieldAt firstReference{};
  uint32_t firstValue = 0;
  read = readReference(walk, &firstReference, "first reference", &firstValue);
  if (read != XAL_WALK_GO_ON) return read;
  const bool smallNumber = firstValue != 0 && firstValue < 0x10000u;  // no keyword is this small
  std::string firstText;  // only for the warning below; the buffer serves the next field
  if (writtenAsNumber && smallNumber) firstText.assign(firstReference.text, firstReference.length);
  XalFieldAt secondReference{};
  uint32_t secondValue = 0;
  read = readReference(walk, &secondReference, "second reference", &secondValue);
  if (read != XAL_WALK_GO_ON) return read;
  XalFieldAt details{};
  read = readLong(walk, &details, '\n');
  if (read == XAL_WALK_END) return sentinelIn(walk, details, "details text");
  if (read == XAL_WALK_FAIL) return read;
  // In "5\t2\tA\tB\ttext" the 5 takes no sequence number, so 2 becomes the first reference, A the
  // second, and the details are "B\ttext". The tab left in the details is what tells this from a
  // line whose first reference is just a small number.
  if (writtenAsNumber && smallNumber && std::memchr(details.text, '\t', details.length) != nullptr) {
    if (wants(walk, XAL_W_TALK_SEQUENCE_NUMBER)) {
      reportShift(walk, XAL_W_TALK_SEQUENCE_NUMBER, firstReference.offset,
                  "the identifier is written as a number, so no sequence number follows it: " + firstText +
                      " is read as the first reference and the rest of the line shifts by one field",
                  "drop the sequence number, or write the identifier as its keyword");
    }
    // Marked whether or not the warning is wanted, and before the details are checked; walkEntries
    // clears it for the next entry.
    walk->shifted = true;
  }
  checkText(walk, details, "details text", true);
  return read;
}

XalWalkStep walkClue(XalWalk* walk, const XalFieldAt& first, uint32_t* identifier) {
  bool writtenAsNumber = false;
  XalWalkStep read = numberedIdentifier(walk, first, identifier, &writtenAsNumber);
  if (read != XAL_WALK_GO_ON) return read;
  // The list needs to know how the identifier was written: in "7\t3\tITEM,\ttext" its first item
  // is "3\tITEM", whose 3 is a stray sequence number rather than an item without a comma.
  read = readList(walk, '\t', "attached-to item", true, writtenAsNumber);
  if (read != XAL_WALK_GO_ON) return read;
  XalFieldAt details{};
  read = readLong(walk, &details, '\n');
  if (read == XAL_WALK_END) return sentinelIn(walk, details, "details text");
  if (read == XAL_WALK_GO_ON) checkText(walk, details, "details text", true);
  return read;
}

XalWalkStep walkCommand(XalWalk* walk, const XalFieldAt& first, uint32_t* identifier) {
  *identifier = identifierOf(walk, first, XAL_ROLE_FIRST, "identifier");
  XalFieldAt data{};
  const XalWalkStep read = readLong(walk, &data, '\n');
  if (read == XAL_WALK_END) return sentinelIn(walk, data, "data");
  if (read == XAL_WALK_GO_ON) checkText(walk, data, "data", true);
  return read;
}

XalWalkStep walkEntry(XalWalk* walk, const XalFieldAt& first, uint32_t* identifier) {
  switch (walk->setup->kind) {
    case XAL_TABLE_DEATH:
      return walkDeath(walk, first, identifier);
    case XAL_TABLE_CHARACTER:
      return walkCharacter(walk, first, identifier);
    case XAL_TABLE_TALK:
      return walkTalk(walk, first, identifier);
    case XAL_TABLE_CLUE:
      return walkClue(walk, first, identifier);
    case XAL_TABLE_COMMAND:
      return walkCommand(walk, first, identifier);
    case XAL_TABLE_UNKNOWN:
      break;
  }
  // Reached only for an unknown kind, which has no fields to walk: the loop ends at its first
  // entry.
  return XAL_WALK_END;
}

// What stands after the end of the table is never read.
void checkAfterSentinel(XalWalk* walk) {
  for (;;) {
    const int c = xal::source::peek(&walk->source);
    if (c < 0) return;
    // One report at the first byte that is no white space is enough; blank lines after the closing
    // line give none.
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      report(walk, XAL_W_AFTER_SENTINEL, xal::source::offset(&walk->source),
             "the table has ended: what follows is never read");
      return;
    }
    ++walk->source.pos;
  }
}

// The walk that places duplicates is done once it holds the most that are printed:
// the rest are counted from the sorted identifiers.
bool placedEnough(const XalWalk* walk) {
  // Always false for a walk that collects identifiers, which has to reach the table's end however
  // many diagnostics it holds.
  return walk->setup->duplicates != nullptr && walk->result->diagnostics.size() >= kMostDiagnostics;
}

void walkEntries(XalWalk* walk) {
  while (!placedEnough(walk)) {
    // Counted before the read, so the first entry is number 1 when firstFieldHint is given the
    // count.
    ++walk->entries;
    walk->shifted = false;
    XalFieldAt first{};
    const XalWalkStep read = readShort(walk, &first, '\t');
    if (read == XAL_WALK_FAIL) return;
    // The sentinel as a first field is the table's proper end, so nothing is reported for the
    // sentinel itself.
    if (read == XAL_WALK_END) {
      checkAfterSentinel(walk);
      return;
    }
    uint32_t identifier = 0;
    const XalWalkStep entry = walkEntry(walk, first, &identifier);
    if (entry == XAL_WALK_FAIL) return;
    if (entry == XAL_WALK_END) {
      checkAfterSentinel(walk);
      return;
    }
    // Noted only once the whole entry has been read. The offset is still good here, though the
    // buffer behind first.text may have been reused.
    noteIdentifier(walk, identifier, first.offset);
  }
}

}  // namespace

XalWalkResult walkTable(std::string_view bytes, const XalWalkSetup& setup) {
  XalWalkResult result;
  auto walk = std::make_unique<XalWalk>();
  // The walk only points at the setup and the result, so both have to outlive it.
  walk->setup = &setup;
  walk->result = &result;
  walk->longText = std::make_unique<char[]>(xal::field::kLongCapacity);
  // Short fields, long fields and list items each have a buffer of their own, so reading a
  // description or a list leaves the last short field's text intact.
  walk->shortField = XalField{walk->shortText, sizeof walk->shortText, 0};
  walk->longField = XalField{walk->longText.get(), xal::field::kLongCapacity, 0};
  walk->item = XalField{walk->itemText, sizeof walk->itemText, 0};
  walk->keepsIdentifiers = setup.keepsIdentifiers;
  // An empty view may have a null data pointer, so the source is given a pointer that is not null,
  // with the same size. It reads the caller's bytes in place, and they must stay valid until the
  // walk is over.
  xal::source::openInPlace(&walk->source, bytes.data() != nullptr ? bytes.data() : "", bytes.size());
  result.opened = true;
  walkEntries(walk.get());
  xal::source::close(&walk->source);
  return result;
}

}  // namespace xal::check
