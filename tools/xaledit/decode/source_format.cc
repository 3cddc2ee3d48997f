// Source lines from records. Identifier fields are written as a keyword where
// the identifier is a keyword's value (with its sequence number in the talk
// and clue tables), else as the decimal number that gives it. A text's bytes
// are written as they are, except that a line feed right after a carriage
// return gets a carriage return of its own: a text-mode reader drops the one
// right before a line feed.
#include "decode/source_format.h"

#include <cstdint>

#include "common/identifier_name.h"
#include "identifier.h"

namespace xal::decode {

namespace {

// An identifier field read by the identifier-field rule: the decimal form of
// any non-zero identifier gives it, a keyword gives its value, "0" gives 0.
void writeIdentifierField(XalOut* out, uint32_t identifier) {
  const std::string_view keyword = xal::names::keywordOf(identifier);
  if (!keyword.empty()) {
    xal::out::text(out, keyword);
  } else {
    xal::out::decimal(out, identifier);
  }
}

// A numbered identifier: a non-zero number stands alone; a keyword, or the
// number 0, is followed by its sequence number.
void writeNumberedIdentifier(XalOut* out, uint32_t identifier) {
  const XalNumberedName name = xal::names::numberedNameOf(identifier);
  if (!name.keyword.empty()) {
    xal::out::text(out, name.keyword);
    xal::out::byte(out, '\t');
    xal::out::decimal(out, name.sequence);
  } else if (identifier != 0) {
    xal::out::decimal(out, identifier);
  } else {
    xal::out::text(out, "0\t0");
  }
}

// A text followed by the delimiter that ends it.
void writeText(XalOut* out, std::string_view text, char delimiter) {
  size_t start = 0;
  for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
    if (at == 0 || text[at - 1] != '\r') continue;
    xal::out::write(out, text.data() + start, at - start);
    xal::out::byte(out, '\r');
    start = at;
  }
  xal::out::write(out, text.data() + start, text.size() - start);
  if (delimiter == '\n' && !text.empty() && text.back() == '\r') xal::out::byte(out, '\r');
  xal::out::byte(out, delimiter);
}

void writeCharacter(XalOut* out, std::string_view file, const XalDecodedRecord& record) {
  writeIdentifierField(out, record.identifier);
  xal::out::byte(out, '\t');
  writeText(out, record.texts[0].bytes, '\t');
  writeText(out, record.texts[1].bytes, '\t');
  // A list holds at least one item: an empty one is the item 0, which is not stored.
  if (record.locationCount == 0) xal::out::text(out, "0,");
  for (uint64_t i = 0; i < record.locationCount; ++i) {
    writeIdentifierField(out, xal::records::location(file, record, i));
    xal::out::byte(out, ',');
  }
  xal::out::byte(out, '\n');
}

void writeTalk(XalOut* out, const XalDecodedRecord& record) {
  writeNumberedIdentifier(out, record.identifier);
  for (unsigned i = 0; i < 2; ++i) {
    xal::out::byte(out, '\t');
    writeIdentifierField(out, record.words[i]);
  }
  xal::out::byte(out, '\t');
  writeText(out, record.texts[0].bytes, '\n');
}

// The clue record keeps one word of the attached-to list: its first non-zero
// identifier, or 0 when it has none; one item gives it back.
void writeClue(XalOut* out, const XalDecodedRecord& record) {
  writeNumberedIdentifier(out, record.identifier);
  xal::out::byte(out, '\t');
  writeIdentifierField(out, record.words[0]);
  xal::out::text(out, ",\t");
  writeText(out, record.texts[0].bytes, '\n');
}

void writeCommand(XalOut* out, const XalDecodedRecord& record) {
  writeIdentifierField(out, record.identifier);
  xal::out::byte(out, '\t');
  writeText(out, record.texts[0].bytes, '\n');
}

void writeDeath(XalOut* out, const XalDecodedRecord& record) {
  xal::names::writeDeathNumber(out, record.identifier);
  xal::out::byte(out, '\t');
  writeText(out, record.texts[0].bytes, '\n');
}

}  // namespace

void writeSourceRecord(XalOut* out, std::string_view file, const XalDecodedRecord& record) {
  switch (record.kind) {
    case XAL_TABLE_CHARACTER:
      writeCharacter(out, file, record);
      break;
    case XAL_TABLE_TALK:
      writeTalk(out, record);
      break;
    case XAL_TABLE_CLUE:
      writeClue(out, record);
      break;
    case XAL_TABLE_COMMAND:
      writeCommand(out, record);
      break;
    case XAL_TABLE_DEATH:
      writeDeath(out, record);
      break;
    default:
      break;
  }
}

void writeSourceEnd(XalOut* out) { xal::out::text(out, "END OF FILE\t\n"); }

}  // namespace xal::decode
