// Source lines from records. Identifier fields are written as a keyword where
// the identifier is a keyword's value (with its sequence number in the talk
// and clue tables), else as the decimal number that gives it. A text's bytes
// are written as they are, except that a line feed right after a carriage
// return gets a carriage return of its own: a text-mode reader drops the one
// right before a line feed.
#include "tools/xaledit/decode/source_format.h"

#include <cstdint>

#include "core/identifier.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/common/identifier_name.h"

namespace xal::decode {

namespace {

// An identifier field read by the identifier-field rule: the decimal form of
// any non-zero identifier gives it, a keyword gives its value, "0" gives 0.
void writeIdentifierField(XalOut* out, uint32_t identifier) {
  const std::string_view keyword = xal::identifier_name::keywordOf(identifier);
  if (!keyword.empty()) {
    xal::out_stream::text(out, keyword);
  } else {
    xal::out_stream::decimal(out, identifier);
  }
}

// A numbered identifier: a non-zero number stands alone; a keyword, or the
// number 0, is followed by its sequence number.
void writeNumberedIdentifier(XalOut* out, uint32_t identifier) {
  const XalNumberedName name = xal::identifier_name::numberedNameOf(identifier);
  if (!name.keyword.empty()) {
    xal::out_stream::text(out, name.keyword);
    xal::out_stream::byte(out, '\t');
    xal::out_stream::decimal(out, name.sequence);
  } else if (identifier != 0) {
    xal::out_stream::decimal(out, identifier);
  } else {
    xal::out_stream::text(out, "0\t0");
  }
}

// A text followed by the delimiter that ends it.
void writeText(XalOut* out, std::string_view text, char delimiter) {
  size_t start = 0;
  for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
    if (at == 0 || text[at - 1] != '\r') continue;
    xal::out_stream::write(out, text.data() + start, at - start);
    xal::out_stream::byte(out, '\r');
    start = at;
  }
  xal::out_stream::write(out, text.data() + start, text.size() - start);
  if (delimiter == '\n' && !text.empty() && text.back() == '\r') xal::out_stream::byte(out, '\r');
  xal::out_stream::byte(out, delimiter);
}

// A list of identifier fields, each followed by its comma, then the list's end.
// A list holds at least one item: an empty one is the item 0, which is not stored.
void writeList(XalOut* out, std::string_view file, const XalDecodedRecord& record, const XalRecordPart* part,
               unsigned* word, char endCharacter) {
  if (part != nullptr && part->kind == XAL_PART_FIRST_OF_LIST) {
    // The record keeps one word of the list, its first non-zero item, or 0: one item gives it back.
    writeIdentifierField(out, record.words[(*word)++]);
    xal::out_stream::byte(out, ',');
  } else {
    if (record.locationCount == 0) xal::out_stream::text(out, "0,");
    for (uint64_t i = 0; i < record.locationCount; ++i) {
      writeIdentifierField(out, xal::record_reader::location(file, record, i));
      xal::out_stream::byte(out, ',');
    }
  }
  xal::out_stream::byte(out, endCharacter);
}

// The record part that field `field` feeds, or null.
const XalRecordPart* partOf(const XalTableDescription& table, size_t field) {
  for (const XalRecordPart& part : table.parts) {
    if (part.field == static_cast<int>(field)) return &part;
  }
  return nullptr;
}

}  // namespace

// The fields of the table's description in order, each from the record part it feeds.
void writeSourceRecord(XalOut* out, std::string_view file, const XalDecodedRecord& record) {
  const XalRegisteredTable* registered = xal::registry::ofKind(record.kind);
  if (registered == nullptr) return;
  const XalTableDescription& table = *registered->description;
  unsigned word = 0;
  unsigned text = 0;
  for (size_t i = 0; i < table.fields.size(); ++i) {
    const XalFieldDescription& field = table.fields[i];
    switch (field.role) {
      case XAL_ROLE_IDENTIFIER:
        writeIdentifierField(out, record.identifier);
        break;
      case XAL_ROLE_NUMBERED_IDENTIFIER:
        writeNumberedIdentifier(out, record.identifier);  // with its sequence number when it needs one
        break;
      case XAL_ROLE_SEQUENCE_NUMBER:
        continue;
      case XAL_ROLE_CLASS_NUMBER:
        xal::identifier_name::writeDeathNumber(out, record.identifier);
        break;
      case XAL_ROLE_REFERENCE:
      case XAL_ROLE_LIST_ITEM:
        writeIdentifierField(out, record.words[word++]);
        break;
      case XAL_ROLE_NAME:
      case XAL_ROLE_TEXT:
        writeText(out, record.texts[text++].bytes, field.delimiter);
        continue;  // the text's writer ends it with its delimiter
      case XAL_ROLE_LIST:
        writeList(out, file, record, partOf(table, i), &word, field.delimiter);
        continue;
    }
    xal::out_stream::byte(out, field.delimiter);
  }
}

void writeSourceEnd(XalOut* out) { xal::out_stream::text(out, "END OF FILE\t\n"); }

}  // namespace xal::decode
