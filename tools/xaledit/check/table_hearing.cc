// The check as a listener of the compiler's own parse: each field's traps are
// looked for as the parse reports the field, so the checker reads nothing the
// compiler does not, and stops exactly where it stops.
#include "tools/xaledit/check/table_hearing.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/identifier.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/check/after_sentinel.h"
#include "tools/xaledit/check/class_traps.h"
#include "tools/xaledit/check/digit_groups.h"
#include "tools/xaledit/check/field_checks.h"
#include "tools/xaledit/check/number_traps.h"
#include "tools/xaledit/check/stop_cause.h"
#include "tools/xaledit/check/table_piece.h"
#include "tools/xaledit/common/compiler_run.h"
#include "tools/xaledit/common/identifier_name.h"
#include "tools/xaledit/common/shown_text.h"
#include "tools/xaledit/common/text_shape.h"

namespace {

// One check's hearing of one parse, and what it remembers of the entry being read.
struct XalHearing {
  XalParseListener listener;  // first: the parse knows only this
  XalWalk walk;
  std::string_view bytes;  // the whole table's
  // The piece heard: the parse reads from `base`, so its offsets are moved by it.
  XalHeardPiece* piece = nullptr;
  uint64_t base = 0;
  uint64_t upTo = UINT64_MAX;
  const std::atomic<bool>* allKept = nullptr;
  size_t likelyAllKept = SIZE_MAX;
  std::atomic<bool>* keepsAll = nullptr;
  bool over = false;         // the piece has ended: the parse reads on to the end of an entry no one hears
  bool stopped = false;      // the compiler gave up, or enough duplicates are placed
  uint64_t entryOffset = 0;  // where the entry's first field starts
  uint32_t identifier = 0;
  bool writtenAsNumber = false;  // a numbered identifier written as a number: no sequence number follows
  bool smallReference = false;   // the first reference is a number no keyword is as small as
  std::string firstReference;    // its text, kept for a shift it may turn out to be
  uint64_t firstReferenceOffset = 0;
  uint32_t firstReferenceValue = 0;
  bool firstItem = true;     // of the list being read
  bool afterNumber = false;  // the item before was a number
  uint64_t previousItemOffset = 0;
  XalDigitGroups digitGroups;  // items that may be one number typed with thousands separators
  std::string lastItem;        // the list's last item read, for a list that ends without its end character
  uint64_t lastItemOffset = 0;
  bool emptyDescription = false;  // the text before the list was empty: a tab typed twice before it?
  uint64_t descriptionOffset = 0;
  uint64_t handedBack = 0;  // pages of the mapping before this are handed back
  // A text that may have run into the next entry, until the field after it shows whether it did.
  size_t runOn = std::string_view::npos;  // its last line feed
  std::string runOnText;
  uint64_t runOnOffset = 0;
  uint8_t runOnField = 0;
  // What a designer calls each field and a list's item, looked up once rather than per field.
  static constexpr size_t kNamedFields = 8;
  const char* fieldWhat[kNamedFields] = {};
  const char* itemWhat = "";
  // Where the table's shape has traps of its own, from its description.
  static constexpr uint8_t kNoField = 0xFF;
  uint8_t afterSequence = kNoField;   // the field read in place of a sequence number that is not there
  bool shiftsIntoReference = false;   // that field is a reference: the fields after it shift, up to the text
  uint8_t textBeforeList = kNoField;  // a text field the list follows
};

}  // namespace

namespace xal::check {

namespace {

// Notes where the compiler gives up on a field it cannot read; `reached` is
// where the reader stood then.
void stopAt(XalHearing* hearing, XalFieldResult read, const XalFieldAt& field, uint64_t reached, bool listItem) {
  XalWalkStop& stop = hearing->walk.result->stop;
  hearing->stopped = true;
  stop.failed = true;
  stop.fieldOffset = field.offset;
  stop.ended = read == XAL_FIELD_ENDED;
  stop.offset = read == XAL_FIELD_TOO_LONG ? field.offset : reached;
  stop.hint = xal::stop_cause::hintFor(std::string_view(field.text, field.length), read, listItem);
}

// A field that is exactly END OF FILE where the table does not expect it.
void sentinelIn(XalWalk* walk, const XalFieldAt& field, std::string_view what) {
  report(walk, XAL_W_SENTINEL_IN_FIELD, field.offset,
         "the " + std::string(what) + " is exactly END OF FILE: the table ends here, without this entry",
         "change the text, or move the closing line to the start of a line of its own");
}

bool hasLineEndAfterText(const XalFieldAt& field) {
  if (std::memchr(field.text, '\n', field.length) == nullptr) return false;
  const std::string_view text(field.text, field.length);
  const size_t start = text.find_first_not_of(" \t\n\v\f\r");
  return start != std::string_view::npos && text.find('\n', start) != std::string_view::npos;
}

void noteReference(XalWalk* walk, uint32_t identifier, uint64_t offset) {
  const uint32_t kind = identifier & KIND_MASK;
  if (kind == 0 || (kind & (kind - 1)) != 0 || (kind & walk->setup->referencedKinds) == 0) return;
  if (walk->shifted || walk->setup->duplicates != nullptr) return;
  walk->result->references.push_back(XalReference{identifier, offset});
}

void noteIdentifier(XalHearing* hearing, uint32_t identifier, uint64_t offset) {
  XalWalk* walk = &hearing->walk;
  if (identifier == 0) return;
  const std::vector<uint32_t>* duplicates = walk->setup->duplicates;
  if (duplicates == nullptr) {
    if (walk->keepsIdentifiers) walk->result->identifiers.push_back(identifier);
    return;
  }
  if (!std::binary_search(duplicates->begin(), duplicates->end(), identifier)) return;
  const auto [first, isFirst] = walk->firstSeen.emplace(identifier, offset);
  if (isFirst || !wants(walk, XAL_W_DUPLICATE_IDENTIFIER)) return;
  const size_t before = walk->result->diagnostics.size();
  report(
      walk, XAL_W_DUPLICATE_IDENTIFIER, offset,
      "the identifier " + xal::identifier_name::describe(identifier) + " is defined again: the game sees two entries",
      "give each entry its own identifier");
  if (walk->result->diagnostics.size() > before) {
    walk->result->diagnostics.back().relatedOffset = first->second;
    walk->result->diagnostics.back().relatedMessage = "first defined here";
  }
  // Once the most that are printed are placed, the rest are counted from the sorted identifiers.
  if (walk->result->diagnostics.size() >= kMostDiagnostics) {
    hearing->stopped = true;
    hearing->listener.done = true;
  }
}

// An identifier field whose number value is known; a line end in it is a missing tab.
void checkIdentifierField(XalWalk* walk, const XalFieldAt& field, XalIdentifierRole role, const char* what,
                          uint32_t number) {
  const uint32_t value = checkIdentifier(walk, field, number, role, what);
  if (value != 0 && hasLineEndAfterText(field)) reportAcrossLines(walk, field, what);
}

// A clue identifier written as a number and then a sequence number: the
// number is read as the start of the attached-to list.
bool sequenceAfterNumber(std::string_view item, size_t endAt, bool numberedAsNumber) {
  if (!numberedAsNumber || endAt == 0 || endAt == std::string_view::npos) return false;
  return item.substr(0, endAt).find_first_not_of("0123456789") == std::string_view::npos;
}

// What a designer calls a field in a message: "details text", "first reference".
// A literal: every name in a description is one, so it ends in a NUL.
const char* whatOf(const XalTableDescription& table, uint8_t field) {
  const XalFieldDescription& described = table.fields[field];
  return described.shownName.empty() ? described.name.data() : described.shownName.data();
}

// What a designer calls one item of the table's list: "location".
const char* itemWhatOf(const XalTableDescription& table) {
  for (const XalFieldDescription& field : table.fields) {
    if (field.role == XAL_ROLE_LIST && !field.itemName.empty()) return field.itemName.data();
  }
  return "list item";
}

const XalTableDescription& tableOf(const XalHearing* hearing) { return *hearing->listener.described; }

const char* fieldWhatOf(const XalHearing* hearing, uint8_t field) {
  return field < XalHearing::kNamedFields ? hearing->fieldWhat[field] : whatOf(tableOf(hearing), field);
}

// What a designer calls the list, and the text field it follows ("locations", "description").
const char* listWhat(const XalHearing* hearing) {
  const XalTableDescription& table = tableOf(hearing);
  for (size_t i = 0; i < table.fields.size(); ++i) {
    if (table.fields[i].role == XAL_ROLE_LIST) return fieldWhatOf(hearing, static_cast<uint8_t>(i));
  }
  return "list";
}

const char* beforeListWhat(const XalHearing* hearing) {
  return hearing->textBeforeList == XalHearing::kNoField ? "text" : fieldWhatOf(hearing, hearing->textBeforeList);
}

void nameFields(XalHearing* hearing) {
  const XalTableDescription& table = tableOf(hearing);
  for (size_t i = 0; i < table.fields.size() && i < XalHearing::kNamedFields; ++i) {
    hearing->fieldWhat[i] = whatOf(table, static_cast<uint8_t>(i));
  }
  hearing->itemWhat = itemWhatOf(table);
  for (size_t i = 0; i + 1 < table.fields.size(); ++i) {
    const XalFieldRole role = table.fields[i].role, next = table.fields[i + 1].role;
    if (role == XAL_ROLE_SEQUENCE_NUMBER) {
      hearing->afterSequence = static_cast<uint8_t>(i + 1);
      hearing->shiftsIntoReference = numbersItsKeywords(table) && next == XAL_ROLE_REFERENCE;
    }
    if (role == XAL_ROLE_TEXT && next == XAL_ROLE_LIST) hearing->textBeforeList = static_cast<uint8_t>(i);
  }
}

XalIndexedField indexed(const XalFieldEvent& event, bool withText) {
  XalIndexedField field;
  field.start = event.start;
  field.end = event.end;
  field.role = event.role;
  field.field = event.field;
  field.delimiter = event.delimiter;
  field.result = event.result;
  field.value = event.value;
  field.keyword = event.keyword;
  if (withText) field.text.assign(event.text, event.length);
  return field;
}

// The index takes every field the parse reads, a list's items under the list.
void indexField(XalHearing* hearing, const XalFieldEvent& event, bool item) {
  if (!hearing->walk.setup->indexes || hearing->walk.result->index.empty()) return;
  XalIndexedEntry& entry = hearing->walk.result->index.back();
  if (item || event.role == XAL_ROLE_LIST) {
    // A list's own event comes after its items, which wait in a list field opened by the first of them.
    if (entry.fields.empty() || entry.fields.back().role != XAL_ROLE_LIST || entry.fields.back().field != event.field ||
        entry.fields.back().end != 0) {
      XalIndexedField list;
      list.start = event.start;
      list.role = XAL_ROLE_LIST;
      list.field = event.field;
      list.delimiter = tableOf(hearing).fields[event.field].delimiter;
      entry.fields.push_back(std::move(list));
    }
    XalIndexedField& list = entry.fields.back();
    if (item) {
      list.items.push_back(indexed(event, hearing->walk.setup->indexTexts));
    } else {
      list.end = event.end;
      list.result = event.result;
    }
    return;
  }
  entry.fields.push_back(indexed(event, hearing->walk.setup->indexTexts));
}

// The pages of a mapped table that the parse has passed go back to the system
// a few megabytes at a time: a check of any size keeps little resident. Those
// that printed diagnostics show are read in again from the page cache.
void handBack(XalHearing* hearing, uint64_t reached) {
  constexpr uint64_t kStep = uint64_t{4} << 20;
  const XalFileView* mapping = hearing->walk.setup->mapping;
  if (mapping == nullptr || reached < hearing->handedBack + kStep) return;
  xal::file_view::releaseBefore(*mapping, static_cast<size_t>(reached));
  hearing->handedBack = reached;
}

// A piece heard as though no diagnostic came before it, once the table has
// kept all it may (or likely will have): as though all came before, in place
// while it has weighed none, or else heard again.
void weighAsAllKept(XalHearing* hearing) {
  XalWalk* walk = &hearing->walk;
  if (walk->weighed == 0) {
    walk->keptBefore = kMostDiagnostics;
    hearing->piece->keptBefore = kMostDiagnostics;
    return;
  }
  hearing->over = true;
  hearing->listener.done = true;
  hearing->piece->abandoned = true;
}

// Whether the piece has ended before this entry.
bool pieceEnds(XalHearing* hearing, uint64_t start) {
  if (hearing->over) return true;
  if (start >= hearing->upTo) {
    hearing->over = true;
    hearing->listener.done = true;
    hearing->piece->through = true;
    hearing->piece->next = start;
    return true;
  }
  if (hearing->keepsAll != nullptr &&
      hearing->walk.keptBefore + hearing->walk.result->diagnostics.size() >= kMostDiagnostics) {
    hearing->keepsAll->store(true, std::memory_order_relaxed);
    hearing->keepsAll = nullptr;
  }
  if (hearing->allKept != nullptr && hearing->walk.keptBefore < kMostDiagnostics &&
      (hearing->walk.result->diagnostics.size() >= hearing->likelyAllKept ||
       hearing->allKept->load(std::memory_order_relaxed))) {
    weighAsAllKept(hearing);
  }
  return hearing->over;
}

void hearEntry(XalParseListener* self, uint64_t start) {
  auto* hearing = reinterpret_cast<XalHearing*>(self);
  start += hearing->base;
  if (pieceEnds(hearing, start)) return;
  handBack(hearing, start);
  if (hearing->walk.setup->indexes) {
    hearing->walk.result->index.emplace_back();
    hearing->walk.result->index.back().start = start;
    hearing->walk.result->index.back().fields.reserve(tableOf(hearing).fields.size());  // one allocation an entry
  }
  if (hearing->stopped) return;
  ++hearing->walk.entries;
  hearing->walk.shifted = false;
  hearing->entryOffset = start;
  hearing->walk.entryOffset = start;
  hearing->identifier = 0;
  hearing->writtenAsNumber = false;
  hearing->smallReference = false;
  hearing->firstItem = true;
  hearing->afterNumber = false;
  hearing->digitGroups.groups = 0;
  hearing->emptyDescription = false;
  hearing->runOn = std::string_view::npos;
}

// The text before a list ran into the next entry when the list's first item
// holds a tab or the list cannot end: that entry's first line is what was read.
bool reportedRunOn(XalHearing* hearing, bool itemHasTab) {
  if (hearing->runOn == std::string_view::npos || !hearing->firstItem) return false;
  const size_t lastLineFeed = hearing->runOn;
  hearing->runOn = std::string_view::npos;
  const std::string_view tail = std::string_view(hearing->runOnText).substr(lastLineFeed + 1);
  if (!itemHasTab && !xal::text_shape::looksLikeSentinel(xal::text_shape::trimWhiteSpace(tail))) return false;
  const XalTableDescription& table = tableOf(hearing);
  const XalFieldAt text{hearing->runOnText.data(), hearing->runOnText.size(), hearing->runOnOffset};
  reportRunOn(&hearing->walk, text, lastLineFeed, whatOf(table, hearing->runOnField),
              table.fields[hearing->runOnField + 1u].name.data());
  return true;
}

// The number that identifies the entry with the table's class bits: 0 stops the compiler.
void hearClassNumber(XalHearing* hearing, const XalFieldAt& field, uint32_t number) {
  XalWalk* walk = &hearing->walk;
  if (number == 0) {
    XalWalkStop& stop = walk->result->stop;
    hearing->stopped = true;
    stop.failed = true;
    stop.offset = stop.fieldOffset = field.offset;
    stop.hint = firstFieldHint(field, walk->entries);
    if (stop.hint.empty()) stop.hint = "each " + kindWord(walk) + " line starts with a number other than 0 and a tab";
    return;
  }
  const char* what = fieldWhatOf(hearing, 0);
  if (hasLineEndAfterText(field)) {
    checkIdentifierField(walk, field, XAL_READ_AS_FIRST, what, number);
  } else {
    checkClassNumber(walk, field, number, what);
  }
  hearing->identifier = xal::class_traps::numberedIdentifier(walk->setup->kind, number);
}

void hearName(XalWalk* walk, const XalFieldAt& name) {
  if (name.length == 0) {
    report(walk, XAL_W_LEADING_TAB, name.offset, "the name is empty", "a tab typed twice?");
  } else if (std::memchr(name.text, '\n', name.length) != nullptr) {
    reportAcrossLines(walk, name, "name");
  }
  checkText(walk, name, "name", false);
}

// A line whose numbered identifier is a number followed by a sequence number:
// the sequence number is read as the first reference, the fields shift, and
// the text takes in one tab more.
void hearShiftedText(XalHearing* hearing, const XalFieldAt& details) {
  XalWalk* walk = &hearing->walk;
  if (!hearing->writtenAsNumber) return;
  if (!hearing->smallReference || std::memchr(details.text, '\t', details.length) == nullptr) {
    // Not a misplaced sequence number after all: the first reference is judged as one.
    checkClassBits(walk, hearing->firstReferenceOffset, hearing->firstReferenceValue,
                   fieldWhatOf(hearing, hearing->afterSequence),
                   xal::number_traps::isBareNumber(hearing->firstReference));
    return;
  }
  if (wants(walk, XAL_W_TALK_SEQUENCE_NUMBER)) {
    reportShift(walk, XAL_W_TALK_SEQUENCE_NUMBER, hearing->firstReferenceOffset,
                "the identifier is written as a number, so no sequence number follows it: " + hearing->firstReference +
                    " is read as the first reference and the rest of the line shifts by one field",
                "drop the sequence number, or write the identifier as its keyword");
  }
  walk->shifted = true;
}

void closeDigitGroups(XalHearing* hearing);

// The number an identifier field's text gives, as the parse worked it out
// (its value unless that is a keyword's): the text is not read again.
uint32_t numberOf(const XalFieldEvent& event) { return event.keyword ? 0 : event.value; }

void hearReadField(XalHearing* hearing, const XalFieldEvent& event, const XalFieldAt& field) {
  XalWalk* walk = &hearing->walk;
  const XalTableDescription& table = tableOf(hearing);
  const char* what = fieldWhatOf(hearing, event.field);
  switch (event.role) {
    case XAL_ROLE_IDENTIFIER:
      checkIdentifierField(walk, field, XAL_READ_AS_FIRST, what, numberOf(event));
      hearing->identifier = event.value;
      break;
    case XAL_ROLE_NUMBERED_IDENTIFIER:
      hearing->writtenAsNumber = !event.keyword && event.value != 0;
      checkIdentifierField(walk, field, XAL_READ_AS_NUMBERED, what, numberOf(event));
      hearing->identifier = event.value;
      break;
    case XAL_ROLE_SEQUENCE_NUMBER:
      checkSequenceNumber(walk, field, false);
      hearing->identifier += event.value;
      break;
    case XAL_ROLE_CLASS_NUMBER:
      hearClassNumber(hearing, field, event.value);
      break;
    case XAL_ROLE_REFERENCE:
      checkIdentifierField(walk, field, XAL_READ_AS_REFERENCE, what, numberOf(event));
      noteReference(walk, event.value, field.offset);
      if (event.field == hearing->afterSequence) {
        hearing->smallReference = event.value != 0 && event.value < 0x10000u;  // no keyword is this small
        hearing->firstReference.assign(field.text, field.length);
        hearing->firstReferenceOffset = field.offset;
        hearing->firstReferenceValue = event.value;
      }
      // The first reference of a line numbered as a number waits for the details.
      if (event.field != hearing->afterSequence || !hearing->writtenAsNumber) {
        checkClassBits(walk, field.offset, event.value, what,
                       xal::number_traps::isBareNumber(std::string_view(field.text, field.length)));
      }
      break;
    case XAL_ROLE_NAME:
      hearName(walk, field);
      break;
    case XAL_ROLE_TEXT:
      if (hearing->shiftsIntoReference) hearShiftedText(hearing, field);
      if (event.delimiter != '\n' && event.field + 1u < table.fields.size()) {
        hearing->runOn = runOnLineFeed(field);
        if (hearing->runOn != std::string_view::npos) {
          hearing->runOnText.assign(field.text, field.length);
          hearing->runOnOffset = field.offset;
          hearing->runOnField = event.field;
        }
      }
      if (event.field == hearing->textBeforeList) {
        hearing->emptyDescription = field.length == 0;
        hearing->descriptionOffset = field.offset;
      }
      checkText(walk, field, what, event.delimiter == '\n');
      break;
    case XAL_ROLE_LIST:
      closeDigitGroups(hearing);
      break;
    case XAL_ROLE_LIST_ITEM:
      break;
  }
}

// A NUL byte inside a text ends the text as the record holds it: what the
// designer wrote after it never reaches the game. One at the text's end loses
// nothing. An identifier or a number is read up to the byte as well; its NUL
// has no plain mend, as what the field then holds is no longer what was read.
void hearNulByte(XalHearing* hearing, const XalFieldEvent& event, const char* what) {
  const bool text = event.role == XAL_ROLE_TEXT || event.role == XAL_ROLE_NAME;
  if (event.end > hearing->bytes.size() || event.end <= event.start) return;
  const char* first = hearing->bytes.data() + event.start;
  const void* nul = std::memchr(first, '\0', static_cast<size_t>(event.end - event.start));
  if (nul == nullptr) return;  // the usual text
  const uint64_t at = event.start + static_cast<uint64_t>(static_cast<const char*>(nul) - first);
  const uint64_t textEnd = event.end - 1;  // before the delimiter taken
  std::string lost;
  for (uint64_t i = at + 1; i < textEnd; ++i) {
    const char c = hearing->bytes[static_cast<size_t>(i)];
    if (c != '\0' && !(c == '\r' && i + 1 < textEnd && hearing->bytes[static_cast<size_t>(i + 1)] == '\n')) lost += c;
  }
  if (lost.empty()) return;
  XalDiagnostics& diagnostics = hearing->walk.result->diagnostics;
  const size_t before = diagnostics.size();
  report(&hearing->walk, XAL_W_NUL_BYTE, event.start,
         "the " + std::string(what) +
             " holds a NUL byte: " + (text ? "the record's text ends there" : "it is read only up to the byte") +
             ", so " + xal::shown_text::quoted(lost) + " after it is lost in the game",
         text ? "delete the NUL byte (0x00)" : "delete the NUL byte (0x00), and see what the field should hold",
         event.length);
  if (text && diagnostics.size() > before)
    diagnostics.back().fieldLength = textEnd - event.start;  // the mend takes all its NULs
}

// The entry's record is complete once its last field is read in full.
void indexKept(XalHearing* hearing, const XalFieldEvent& event, uint32_t identifier) {
  if (!hearing->walk.setup->indexes || hearing->walk.result->index.empty()) return;
  XalIndexedEntry& entry = hearing->walk.result->index.back();
  entry.identifier = identifier;
  entry.kept = event.result == XAL_FIELD_OK && event.field + 1u == tableOf(hearing).fields.size();
}

// The event with its offsets in the whole table.
XalFieldEvent inTable(const XalHearing* hearing, const XalFieldEvent& event) {
  XalFieldEvent moved = event;
  moved.start += hearing->base;
  moved.end += hearing->base;
  return moved;
}

void hearField(XalParseListener* self, const XalFieldEvent& heard) {
  auto* hearing = reinterpret_cast<XalHearing*>(self);
  if (hearing->over) return;
  const XalFieldEvent event = inTable(hearing, heard);
  indexField(hearing, event, false);
  if (hearing->stopped) return;
  const XalFieldAt field{event.text, event.length, event.start};
  if (event.result == XAL_FIELD_SENTINEL) {
    if (event.role == XAL_ROLE_SEQUENCE_NUMBER) {
      checkSequenceNumber(&hearing->walk, field, true);  // it counts as 0, and the entry goes on
    } else if (event.field != 0) {
      sentinelIn(&hearing->walk, field, whatOf(tableOf(hearing), event.field));
    }
    return;
  }
  if (event.result != XAL_FIELD_OK) {
    if (event.role == XAL_ROLE_LIST) {
      reportedRunOn(hearing, false);
      // The list ended with its last item: the field being read is that item.
      stopAt(hearing, event.result,
             XalFieldAt{hearing->lastItem.data(), hearing->lastItem.size(), hearing->lastItemOffset}, event.end, true);
    } else {
      stopAt(hearing, event.result, field, event.end, false);
    }
    return;
  }
  if (event.role != XAL_ROLE_LIST) hearNulByte(hearing, event, fieldWhatOf(hearing, event.field));
  hearReadField(hearing, event, field);
  indexKept(hearing, event, hearing->identifier);
  if (hearing->stopped) return;
  if (event.field + 1u == tableOf(hearing).fields.size())
    noteIdentifier(hearing, hearing->identifier, hearing->entryOffset);
}

// Drops a missing-class warning at that offset, which a later warning explains better.
void forgetClassBitsAt(XalWalk* walk, uint64_t offset) {
  XalDiagnostics& diagnostics = walk->result->diagnostics;
  if (!diagnostics.empty() && diagnostics.back().name == XAL_W_MISSING_CLASS && diagnostics.back().offset == offset) {
    diagnostics.pop_back();
  }
}

// An item that is blanks and then the list's end character: a space typed
// after the last comma, so the list did not end there.
bool spaceAfterLastComma(std::string_view text, char endCharacter) {
  size_t blanks = 0;
  for (size_t n; (n = xal::text_shape::blankAt(text, blanks)) != 0;) blanks += n;
  return blanks > 0 && blanks < text.size() && text[blanks] == endCharacter;
}

void reportListSpace(XalWalk* walk, const XalFieldAt& item) {
  reportShift(walk, XAL_W_LIST_SPACE, item.offset,
              "a space after the last comma of the list: the list runs on to the next comma",
              "remove the space after the last comma");
}

// Closes the run of digit groups: when it was plainly one number, the
// groups' own missing-class warnings give way to the separator, which is what went wrong.
void closeDigitGroups(XalHearing* hearing) {
  XalDigitGroups& run = hearing->digitGroups;
  if (run.groups == 0) return;
  const uint32_t meant = xal::digit_groups::meantNumber(run);
  const unsigned items = run.groups;
  run.groups = 0;
  if (meant == 0) return;
  XalWalk* walk = &hearing->walk;
  XalDiagnostics& diagnostics = walk->result->diagnostics;
  while (!diagnostics.empty() && diagnostics.back().name == XAL_W_MISSING_CLASS &&
         diagnostics.back().offset >= run.offset) {
    diagnostics.pop_back();
  }
  report(walk, XAL_W_THOUSANDS_SEPARATOR, run.offset,
         "a number with thousands separators in a list is read as " + std::to_string(items) + " items: " + run.written +
             " gives " + run.items + ", not " + run.digits,
         "write the number without separators: " + run.digits);
}

// The traps of one list item read in full; `endCharacter` closes the list.
void hearListItem(XalHearing* hearing, const XalFieldAt& item, char endCharacter, const char* what) {
  XalWalk* walk = &hearing->walk;
  const std::string_view text(item.text, item.length);
  if (reportedRunOn(hearing, text.find('\t') != std::string_view::npos)) {
    hearing->firstItem = false;
    return;
  }
  const bool grouped = xal::digit_groups::continues(hearing->digitGroups, text);
  if (!grouped) closeDigitGroups(hearing);
  const size_t endAt = text.find(endCharacter);
  const uint32_t number = xal::identifier::numberValue(item.text);
  uint32_t identifier = 0;
  // The first item took in a second tab after the field before it; before a number it is harmless.
  const bool leadingTab = hearing->firstItem && endCharacter == '\t' && endAt == 0;
  if (spaceAfterLastComma(text, endCharacter)) {
    reportListSpace(walk, item);
  } else if (leadingTab && number == 0) {
    reportShift(walk, XAL_W_LEADING_TAB, item.offset,
                "the " + std::string(listWhat(hearing)) + " starts with a tab, so its first item " +
                    xal::shown_text::quoted(text) + " is no keyword and becomes 0",
                "a tab typed twice?");
  } else if (endCharacter == '\n' && !text.empty() && text.front() == '\t') {
    reportShift(walk, XAL_W_EXTRA_FIELDS, item.offset,
                "this line has more fields than a " + kindWord(walk) + " line: a tab follows the list's last comma",
                "remove the extra column");
  } else if (hearing->firstItem && sequenceAfterNumber(text, endAt, hearing->writtenAsNumber)) {
    reportShift(walk, XAL_W_TALK_SEQUENCE_NUMBER, item.offset,
                "the identifier is written as a number, so no sequence number follows it: " +
                    std::string(text.substr(0, endAt)) + " is read as the start of the " + listWhat(hearing),
                "drop the sequence number, or write the identifier as its keyword");
  } else if (endAt != std::string_view::npos && !leadingTab) {
    reportShift(
        walk, XAL_W_LIST_MISSING_COMMA, item.offset,
        "the list's last item has no comma after it: it runs on to the next comma and swallows what lies between",
        "end every item with a comma, the last one too", endAt);
  } else if (checkCarriageReturns(walk, item, what)) {
    // Told: the lines after the carriage return run into this item.
  } else if (endCharacter == '\n' && hearing->firstItem && hearing->emptyDescription &&
             text.find('\t') != std::string_view::npos) {
    const std::string before = beforeListWhat(hearing);
    reportShift(walk, XAL_W_LEADING_TAB, hearing->descriptionOffset,
                "the " + before + " is empty, so the " + before + "'s text and the tab after it are read as the " +
                    what + " list: a tab typed twice before the " + before + "?",
                "remove one of the two tabs before the " + before);
  } else if (endCharacter == '\n' && text.find('\t') != std::string_view::npos) {
    reportShift(walk, XAL_W_EXTRA_FIELDS, item.offset,
                "a tab in the " + std::string(what) + " " + xal::shown_text::quoted(text.substr(0, text.find('\t'))) +
                    ": the line has more fields than a " + kindWord(walk) + " line (a tab inside a " +
                    beforeListWhat(hearing) + " ends it, and the rest is read as the " + what + " list)",
                "remove the tab, or the extra column");
  } else {
    identifier = checkIdentifier(walk, item, number, XAL_READ_AS_LIST_ITEM, what);
    checkItemWords(walk, item, what);
    const bool threeDigits = text.size() == 3 && text.find_first_not_of("0123456789") == std::string_view::npos;
    xal::digit_groups::take(&hearing->digitGroups, text, item.offset);
    if (!grouped && hearing->afterNumber && threeDigits && text.front() == '0') {
      forgetClassBitsAt(walk, hearing->previousItemOffset);  // the separator, not the class, went wrong
      report(walk, XAL_W_THOUSANDS_SEPARATOR, hearing->previousItemOffset,
             "a number with a thousands separator in a list is read as two items: the second, " + std::string(text) +
                 ", is 0",
             "write the number without separators");
    }
  }
  noteReference(walk, identifier, item.offset);
  hearing->afterNumber = number != 0;
  hearing->previousItemOffset = item.offset;
  hearing->firstItem = false;
}

void hearItem(XalParseListener* self, const XalFieldEvent& heard) {
  auto* hearing = reinterpret_cast<XalHearing*>(self);
  if (hearing->over) return;
  const XalFieldEvent event = inTable(hearing, heard);
  indexField(hearing, event, true);
  if (hearing->stopped) return;
  const XalFieldAt item{event.text, event.length, event.start};
  if (event.result == XAL_FIELD_SENTINEL) {
    report(&hearing->walk, XAL_W_SENTINEL_IN_FIELD, item.offset,
           "END OF FILE as a list item ends the list but not the table: what follows its comma starts the next field");
    return;
  }
  if (event.result != XAL_FIELD_OK) {
    reportedRunOn(hearing, std::memchr(event.text, '\t', event.length) != nullptr);
    const char endCharacter = tableOf(hearing).fields[event.field].delimiter;
    const bool spaced = spaceAfterLastComma(std::string_view(event.text, event.length), endCharacter);
    if (spaced) {
      reportListSpace(&hearing->walk, item);
    } else if (std::memchr(event.text, endCharacter, event.length) != nullptr) {
      // The item took in the list's end: the comma after the last item is missing where the list ends.
      reportShift(
          &hearing->walk, XAL_W_LIST_MISSING_COMMA, item.offset,
          "the list's last item has no comma after it: it runs on to the next comma and swallows what lies between",
          "end every item with a comma, the last one too",
          static_cast<uint64_t>(std::string_view(event.text, event.length).find(endCharacter)));
    }
    stopAt(hearing, event.result, item, event.end, true);
    if (spaced && event.result != XAL_FIELD_UNREADABLE)
      hearing->walk.result->stop.hint = xal::stop_cause::listSpaceHint(event.result);
    return;
  }
  hearing->lastItem.assign(event.text, event.length);
  hearing->lastItemOffset = event.start;
  hearNulByte(hearing, event, hearing->itemWhat);
  const XalTableDescription& table = tableOf(hearing);
  hearListItem(hearing, item, table.fields[event.field].delimiter, hearing->itemWhat);
}

// The lines after the closing line, which are never read: entry-like lines
// are a warning, anything else is a note. 0x1A ends the input, as it does for the reader.
struct XalAfterEnd {
  uint64_t textAt = 0;  // the first byte that is no white space
  bool text = false;
  uint64_t entryAt = 0;  // the first entry-like line
  uint64_t entries = 0;
};

XalAfterEnd afterEnd(std::string_view rest, uint64_t at) {
  XalAfterEnd after;
  rest = rest.substr(0, rest.find('\x1A'));
  const size_t text = rest.find_first_not_of(" \t\n\r");
  if (text == std::string_view::npos) return after;
  after.text = true;
  after.textAt = at + text;
  // The rest of the closing line itself is no entry: its first field was the sentinel.
  for (size_t line = rest.find('\n'); line != std::string_view::npos && line + 1 < rest.size();) {
    const size_t start = line + 1;
    line = rest.find('\n', start);
    const std::string_view content = rest.substr(start, line == std::string_view::npos ? line : line - start);
    if (!xal::after_sentinel::looksLikeEntry(content)) continue;
    if (after.entries++ == 0) after.entryAt = at + start;
  }
  return after;
}

void hearEnd(XalParseListener* self, uint8_t result, uint64_t at) {
  auto* hearing = reinterpret_cast<XalHearing*>(self);
  if (hearing->over) return;
  at += hearing->base;
  if (result != XAL_PARSE_OK || hearing->stopped) return;
  XalWalk* walk = &hearing->walk;
  walk->shifted = false;           // what an entry read out of step said is not about these lines
  walk->entryOffset = UINT64_MAX;  // no entry is open past the closing line: no "entry starts here" note
  const XalAfterEnd after = afterEnd(at < hearing->bytes.size() ? hearing->bytes.substr(at) : std::string_view(), at);
  if (after.entries > 0 && passes(walk, XAL_W_ENTRY_AFTER_SENTINEL)) {
    const std::string lines = after.entries == 1 ? "this line, which looks like an entry, stands after END OF FILE: "
                                                   "the table ends above, so it is never compiled"
                                                 : "this line and " + std::to_string(after.entries - 1) +
                                                       " more that look like entries stand after END OF FILE: the "
                                                       "table ends above, so they are never compiled";
    report(walk, XAL_W_ENTRY_AFTER_SENTINEL, after.entryAt, lines,
           "move the END OF FILE line below the last entry (sorting a sheet moves it too)");
  } else if (after.text) {
    report(walk, XAL_W_AFTER_SENTINEL, after.textAt, "the table has ended: what follows is never read");
  }
}

}  // namespace

XalHeardPiece hearPiece(const char* path, std::string_view bytes, const XalWalkSetup& setup,
                        const XalPieceStart& start) {
  XalHeardPiece piece;
  piece.keptBefore = start.keptBefore;
  piece.entriesBefore = start.entriesBefore;
  const XalRegisteredTable* table = xal::registry::ofKind(setup.kind);
  if (table == nullptr) return piece;
  auto hearing = std::make_unique<XalHearing>();
  hearing->listener = XalParseListener{hearEntry, hearField, hearItem, hearEnd, table->description};
  hearing->walk.setup = &setup;
  hearing->walk.result = &piece.result;
  hearing->walk.keepsIdentifiers = setup.keepsIdentifiers;
  hearing->walk.keptBefore = start.keptBefore;
  hearing->walk.entries = start.entriesBefore;
  hearing->bytes = bytes;
  hearing->walk.bytes = bytes;
  hearing->piece = &piece;
  hearing->base = start.from;
  hearing->upTo = start.upTo;
  hearing->allKept = start.keptBefore < kMostDiagnostics ? start.allKept : nullptr;
  hearing->keepsAll = start.keepsAll;
  hearing->likelyAllKept = start.likelyAllKept;
  nameFields(hearing.get());
  const uint64_t from = start.from < bytes.size() ? start.from : bytes.size();
  const XalCompilerVerdict verdict =
      xal::compiler_run::run(setup.kind, path, bytes.substr(static_cast<size_t>(from)), &hearing->listener);
  const XalWalk& walk = hearing->walk;
  if (!piece.through) {
    piece.result.failed = verdict.failed;
    piece.result.failureLine = verdict.message;
  }
  piece.entries = walk.entries - start.entriesBefore;
  piece.mostKept = walk.mostKept;
  piece.weighed = walk.weighed;
  piece.quotedColumns = walk.quotedColumns;
  piece.quotedTexts = walk.quotedTexts;
  piece.quotedTextsUnkept = walk.quotedTextsUnkept;
  piece.shifted = walk.shifted;
  piece.entryOffset = walk.entryOffset;
  return piece;
}

bool standsAfter(const XalHeardPiece& piece, size_t kept, uint64_t entries) {
  if ((piece.entriesBefore == 0) != (entries == 0)) return false;
  if (piece.keptBefore == kept || piece.weighed == 0) return true;
  if (piece.keptBefore >= kMostDiagnostics) return kept >= kMostDiagnostics;
  return piece.keptBefore + piece.mostKept < kMostDiagnostics && kept + piece.mostKept < kMostDiagnostics;
}

void appendPiece(XalHeardPiece* whole, XalHeardPiece* piece) {
  XalWalkResult& into = whole->result;
  XalWalkResult& from = piece->result;
  for (XalDiagnostic& d : from.diagnostics) into.diagnostics.push_back(std::move(d));
  into.unshownWarnings += from.unshownWarnings;
  into.unshownNotes += from.unshownNotes;
  into.identifiers.insert(into.identifiers.end(), from.identifiers.begin(), from.identifiers.end());
  into.references.insert(into.references.end(), from.references.begin(), from.references.end());
  for (XalIndexedEntry& entry : from.index) into.index.push_back(std::move(entry));
  into.failed = from.failed;
  into.failureLine = std::move(from.failureLine);
  into.stop = std::move(from.stop);
  whole->through = piece->through;
  whole->next = piece->next;
  whole->entries += piece->entries;
  for (std::string& column : piece->quotedColumns) {
    if (std::find(whole->quotedColumns.begin(), whole->quotedColumns.end(), column) == whole->quotedColumns.end())
      whole->quotedColumns.push_back(std::move(column));
  }
  for (const XalQuotedText& quoted : piece->quotedTexts) {
    if (whole->quotedTexts.size() < kMostDiagnostics) {
      whole->quotedTexts.push_back(quoted);
    } else {
      ++whole->quotedTextsUnkept;
    }
  }
  whole->quotedTextsUnkept += piece->quotedTextsUnkept;
  whole->shifted = piece->shifted;
  whole->entryOffset = piece->entryOffset;
}

XalWalkResult finishHearing(XalHeardPiece* whole, const XalWalkSetup& setup, std::string_view bytes) {
  XalWalk walk;
  walk.setup = &setup;
  walk.result = &whole->result;
  walk.bytes = bytes;
  walk.entryOffset = whole->entryOffset;
  walk.shifted = whole->shifted;
  walk.quotedColumns = std::move(whole->quotedColumns);
  walk.quotedTexts = std::move(whole->quotedTexts);
  walk.quotedTextsUnkept = whole->quotedTextsUnkept;
  reportQuotedColumns(&walk);
  return std::move(whole->result);
}

XalWalkResult hearTable(const char* path, std::string_view bytes, const XalWalkSetup& setup) {
  // A large table is heard in pieces side by side, by a thread for every
  // few pieces at most: a thread costs its start and the first touch of its
  // parse's buffers. Only duplicates, found in a parse that stops early, are
  // placed in one.
  const size_t pieceBytes = setup.pieceBytes != 0 ? setup.pieceBytes : kPieceBytes;
  const size_t worth = bytes.size() / pieceBytes / 4;
  const auto threads = static_cast<unsigned>(std::min<size_t>(setup.threads, worth));
  if (threads > 1 && setup.duplicates == nullptr) return hearSplit(path, bytes, setup, threads, pieceBytes);
  XalHeardPiece whole = hearPiece(path, bytes, setup, XalPieceStart{});
  return finishHearing(&whole, setup, bytes);
}

}  // namespace xal::check
