// One JSON object a record:
//   {"record":1,"offset":0,"kind":"talk","identifier":{...},"firstReference":{...},
//    "secondReference":{...},"details":"..."}
// An identifier is {"value":N,"hex":"0x...","keyword":"..."|null,"class":"..."},
// with "sequence" when a keyword and a sequence number give it. A text that is
// not UTF-8 is written with U+FFFD for each stray byte and, so that nothing is
// lost, its exact bytes in hex beside it ("detailsHex").
#include "tools/xaledit/decode/json_format.h"

#include <cstdint>

#include "tools/registry/table_registry.h"
#include "tools/xaledit/common/identifier_name.h"
#include "tools/xaledit/common/json_string.h"
#include "tools/xaledit/common/utf8.h"

namespace xal::decode {

namespace {

// Writes the comma first, so it can only follow an earlier member of the same object;
// identifierObject and writeJsonRecord therefore write their opening member by hand. The name goes
// out unescaped and must hold nothing that JSON would need escaped.
void key(XalOut* out, std::string_view name) {
  xal::out_stream::text(out, ",\"");
  xal::out_stream::text(out, name);
  xal::out_stream::text(out, "\":");
}

void string(XalOut* out, std::string_view text) {
  xal::out_stream::text(out, xal::json_string::of(text, kJsonDecodedText));
}

void hexString(XalOut* out, std::string_view bytes) {
  xal::out_stream::byte(out, '"');
  // The cast keeps bytes from 0x80 up from giving a negative index where char is signed: byte 0xE9
  // takes the two digits at 2 * 233 = 466.
  for (const char c : bytes)
    xal::out_stream::write(out, xal::out_stream::kHexPairs.digits + 2 * static_cast<unsigned char>(c), 2);
  xal::out_stream::byte(out, '"');
}

void identifierObject(XalOut* out, uint32_t identifier, bool numbered) {
  xal::out_stream::text(out, "{\"value\":");
  xal::out_stream::decimal(out, identifier);
  xal::out_stream::text(out, ",\"hex\":\"0x");
  char digits[8];
  xal::out_stream::hex8(digits, identifier);
  // The array has no terminating zero, so its size is passed along and all eight digits go out,
  // leading zeros included.
  xal::out_stream::write(out, digits, sizeof digits);
  xal::out_stream::text(out, "\",\"keyword\":");
  // The plain lookup fills in sequence 0, which is never written, because the sequence member
  // below is tied to `numbered`.
  const XalNumberedName name = numbered ? xal::identifier_name::numberedNameOf(identifier)
                                        : XalNumberedName{xal::identifier_name::keywordOf(identifier), 0};
  if (name.keyword.empty()) {
    xal::out_stream::text(out, "null");
  } else {
    string(out, name.keyword);
  }
  if (numbered && !name.keyword.empty()) {
    key(out, "sequence");
    xal::out_stream::decimal(out, name.sequence);
  }
  key(out, "class");
  string(out, xal::identifier_name::classOf(identifier));
  xal::out_stream::byte(out, '}');
}

// The key of the record's word after its identifier numbered `index` (0: the first).
std::string_view wordKey(const XalTableDescription& table, unsigned index) {
  // Counts only the parts that put a word into the record, so that `index` matches record.words.
  // With the parts identifier, word, text, word, index 1 passes over the text and gives the last
  // part's key. The first part is skipped as the identifier, so the table must have at least one.
  unsigned seen = 0;
  for (const XalRecordPart& part : table.parts.subspan(1)) {
    if (part.kind != XAL_PART_WORD && part.kind != XAL_PART_FIRST_OF_LIST) continue;
    if (seen++ == index) return part.jsonKey;
  }
  return "secondWord";
}

void identifierFields(XalOut* out, const XalTableDescription& table, const XalDecodedRecord& record) {
  // In such a table the identifier gets an extra "number" member, and the words after it are
  // written as bare numbers instead of identifier objects.
  const bool deathNumber = identifiedByClassNumber(table);
  key(out, "identifier");
  identifierObject(out, record.identifier, numbersItsKeywords(table));
  if (deathNumber) {
    key(out, "number");
    xal::identifier_name::writeDeathNumber(out, record.identifier);
  }
  for (unsigned i = 0; i < record.wordCount; ++i) {
    key(out, wordKey(table, i));
    if (deathNumber) {
      xal::out_stream::decimal(out, record.words[i]);
    } else {
      identifierObject(out, record.words[i], false);
    }
  }
}

void textFields(XalOut* out, const XalDecodedRecord& record) {
  unsigned count = 0;
  const xal_text_rule* rules = xal::record_reader::textRules(record.kind, &count);
  // Texts and rules are paired by index; stopping at the shorter of the two also keeps a null
  // `rules`, which comes with count 0, from being read.
  for (unsigned i = 0; i < record.textCount && i < count; ++i) {
    const std::string_view bytes = record.texts[i].bytes;
    key(out, rules[i].name);
    string(out, bytes);
    if (xal::utf8::isValid(bytes)) continue;
    xal::out_stream::text(out, ",\"");
    xal::out_stream::text(out, rules[i].name);
    xal::out_stream::text(out, "Hex\":");
    hexString(out, bytes);
  }
}

void locationField(XalOut* out, std::string_view file, const XalDecodedRecord& record) {
  key(out, xal::record_reader::listName(record.kind));
  xal::out_stream::byte(out, '[');
  // A count of 0 leaves an empty array, so the member is present even when the list has no items.
  for (uint64_t i = 0; i < record.locationCount; ++i) {
    if (i > 0) xal::out_stream::byte(out, ',');
    identifierObject(out, xal::record_reader::location(file, record, i), false);
  }
  xal::out_stream::byte(out, ']');
}

}  // namespace

void writeJsonRecord(XalOut* out, std::string_view file, const XalDecodedRecord& record) {
  xal::out_stream::text(out, "{\"record\":");
  xal::out_stream::decimal(out, record.number);
  key(out, "offset");
  xal::out_stream::decimal(out, record.offset);
  key(out, "size");
  xal::out_stream::decimal(out, record.size);
  // Dereferenced without a test, so the kind must be registered. Records filled by
  // record_reader::read are, since it yields none for a kind without a layout.
  const XalTableDescription& table = *xal::registry::ofKind(record.kind)->description;
  key(out, "kind");
  string(out, table.word);
  identifierFields(out, table, record);
  textFields(out, record);
  if (endsInList(table)) locationField(out, file, record);
  // The line feed is all that separates records: no array encloses them, so nothing has to be
  // closed after the last one.
  xal::out_stream::text(out, "}\n");
}

}  // namespace xal::decode
