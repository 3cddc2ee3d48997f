// The annotated view, one line per field:
//   @OFFSET  BYTES (at most eight shown)  FIELD  VALUE  MEANING
// Texts are quoted with C escapes; UTF-8 is shown as it is, other bytes as \xHH.
#include "tools/xaledit/decode/annotated_format.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/identifier.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/common/identifier_name.h"
#include "tools/xaledit/common/utf8.h"

namespace xal::decode {

namespace {

constexpr size_t kBytesShown = 8;
// Comes to 27. A full row takes 8 * 3 = 24 and the dots two more, which leaves at least one space
// before the name.
constexpr size_t kBytesColumn = kBytesShown * 3 + 3;  // "HH " each, and " .."
constexpr size_t kNameColumn = 18;

// Text already at or past `width` gets no spaces and is not cut.
void pad(XalOut* out, size_t written, size_t width) {
  for (size_t i = written; i < width; ++i) xal::out_stream::byte(out, ' ');
}

void hexWord(XalOut* out, uint32_t value) {
  xal::out_stream::text(out, "0x");
  char digits[8];
  xal::out_stream::hex8(digits, value);
  // Written by count, since the eight digits fill the buffer and leave no room for a terminator.
  xal::out_stream::write(out, digits, sizeof digits);
}

// "@OFFSET  HH HH ..  NAME  " for the field whose bytes are `bytes`; the
// name's column is padded only when a value follows it.
void fieldStart(XalOut* out, uint64_t offset, std::string_view bytes, std::string_view name, bool valueFollows = true) {
  xal::out_stream::text(out, "  @");
  char digits[16];
  // hexAtLeast8 returns the end of what it wrote, so the difference is the number of digits.
  // Sixteen places are enough for a 64-bit offset.
  xal::out_stream::write(out, digits, static_cast<size_t>(xal::out_stream::hexAtLeast8(digits, offset) - digits));
  xal::out_stream::text(out, "  ");
  const size_t shown = std::min(bytes.size(), kBytesShown);
  for (size_t i = 0; i < shown; ++i) {
    // The cast keeps the index below from going negative for bytes of 0x80 and up where char is
    // signed.
    const auto b = static_cast<unsigned char>(bytes[i]);
    // The table holds two characters for each byte value, so the pair for 0x1F starts at 2 * 31 =
    // 62.
    xal::out_stream::write(out, xal::out_stream::kHexPairs.digits + 2 * b, 2);
    xal::out_stream::byte(out, ' ');
  }
  size_t written = 3 * shown;
  if (bytes.size() > kBytesShown) {
    // Follows the space after the eighth byte, which is why only two characters are added to
    // `written`.
    xal::out_stream::text(out, "..");
    written += 2;
  }
  pad(out, written, kBytesColumn);
  xal::out_stream::text(out, name);
  if (valueFollows) pad(out, name.size(), kNameColumn);
}

void quoted(XalOut* out, std::string_view text) {
  xal::out_stream::byte(out, '"');
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text[0]);
    // Asked before the branches, because a length of 0 sends a byte to the \x form. In the bytes
    // 41 E9 42, E9 lacks its continuation bytes, so the text shows as "A\xE9B" and reading goes on
    // at 42.
    const size_t length = xal::utf8::sequenceLength(text);
    if (c == '"' || c == '\\') {
      xal::out_stream::byte(out, '\\');
      xal::out_stream::byte(out, static_cast<char>(c));
    } else if (c == '\t') {
      xal::out_stream::text(out, "\\t");
    } else if (c == '\n') {
      xal::out_stream::text(out, "\\n");
    } else if (c == '\r') {
      // The named escapes must be tested before the branch below, which would show tab, line feed
      // and carriage return as \x09, \x0A and \x0D.
      xal::out_stream::text(out, "\\r");
    } else if (length == 0 || c < 0x20 || c == 0x7F) {
      xal::out_stream::text(out, "\\x");
      xal::out_stream::write(out, xal::out_stream::kHexPairs.digits + 2 * c, 2);
    } else {
      // Writes the whole sequence at once and skips the one-byte step at the end of the loop,
      // which would leave its continuation bytes to be read as broken ones.
      xal::out_stream::write(out, text.data(), length);
      text.remove_prefix(length);
      continue;
    }
    text.remove_prefix(1);
  }
  xal::out_stream::byte(out, '"');
}

// "0xVALUE  KEYWORD (class)".
void identifierMeaning(XalOut* out, uint32_t identifier) {
  hexWord(out, identifier);
  const std::string_view keyword = xal::identifier_name::keywordOf(identifier);
  xal::out_stream::text(out, "  ");
  if (!keyword.empty()) {
    xal::out_stream::text(out, keyword);
  } else {
    // An identifier without a keyword shows its number in decimal in the keyword's place, so the
    // column is never empty.
    xal::out_stream::decimal(out, identifier);
  }
  xal::out_stream::text(out, " (");
  xal::out_stream::text(out, xal::identifier_name::classOf(identifier));
  xal::out_stream::text(out, ")\n");
}

// "0xVALUE  KEYWORD + SEQUENCE (class)" for a numbered identifier.
void numberedMeaning(XalOut* out, uint32_t identifier) {
  const XalNumberedName name = xal::identifier_name::numberedNameOf(identifier);
  // Without a keyword there is nothing to add the sequence to, so the plain form is written, line
  // feed included.
  if (name.keyword.empty()) {
    identifierMeaning(out, identifier);
    return;
  }
  hexWord(out, identifier);
  xal::out_stream::text(out, "  ");
  xal::out_stream::text(out, name.keyword);
  xal::out_stream::text(out, " + ");
  xal::out_stream::decimal(out, name.sequence);
  xal::out_stream::text(out, " (");
  xal::out_stream::text(out, xal::identifier_name::classOf(identifier));
  xal::out_stream::text(out, ")\n");
}

void deathMeaning(XalOut* out, uint32_t identifier) {
  hexWord(out, identifier);
  xal::out_stream::text(out, "  death number ");
  xal::identifier_name::writeDeathNumber(out, identifier);
  xal::out_stream::text(out, " (");
  xal::out_stream::text(out, xal::identifier_name::classOf(identifier));
  xal::out_stream::text(out, ")\n");
}

// substr cuts a size that runs past the end but throws when the offset does, so `file` must be the
// same bytes the record was decoded from.
std::string_view bytesAt(std::string_view file, uint64_t offset, uint64_t size) {
  return file.substr(static_cast<size_t>(offset), static_cast<size_t>(size));
}

void identifierLine(XalOut* out, std::string_view file, const XalTableDescription& table,
                    const XalDecodedRecord& record) {
  fieldStart(out, record.offset, bytesAt(file, record.offset, 4), "identifier");
  // The class-number test comes first, so a table for which both tests hold is shown by death
  // number.
  if (identifiedByClassNumber(table)) {
    deathMeaning(out, record.identifier);
  } else if (numbersItsKeywords(table)) {
    numberedMeaning(out, record.identifier);
  } else {
    identifierMeaning(out, record.identifier);
  }
}

void wordLines(XalOut* out, std::string_view file, const XalDecodedRecord& record) {
  for (unsigned i = 0; i < record.wordCount; ++i) {
    // The words follow the four-byte identifier: in a record at offset 100, word 0 stands at 104
    // and word 2 at 112.
    const uint64_t offset = record.offset + 4 + 4 * i;
    fieldStart(out, offset, bytesAt(file, offset, 4), xal::record_reader::wordName(record.kind, i));
    identifierMeaning(out, record.words[i]);
  }
}

void textLines(XalOut* out, std::string_view file, const XalDecodedRecord& record) {
  unsigned count = 0;
  const xal_text_rule* rules = xal::record_reader::textRules(record.kind, &count);
  // Bounded by both counts, so rules[i] is never read past the rules of the kind.
  for (unsigned i = 0; i < record.textCount && i < count; ++i) {
    const XalDecodedText& text = record.texts[i];
    // Takes in the byte after the text, which the count printed below leaves out: a text of three
    // bytes shows four, and one of eight already ends in "..".
    fieldStart(out, text.offset, bytesAt(file, text.offset, text.bytes.size() + 1), rules[i].name);
    quoted(out, text.bytes);
    xal::out_stream::text(out, ", ");
    xal::out_stream::decimal(out, text.bytes.size());
    xal::out_stream::text(out, text.bytes.size() == 1 ? " byte" : " bytes");
    if (!xal::utf8::isValid(text.bytes)) xal::out_stream::text(out, ", not UTF-8");
    xal::out_stream::byte(out, '\n');
  }
}

void locationLines(XalOut* out, std::string_view file, const XalDecodedRecord& record) {
  const xal_layout* layout = xal::record_reader::layoutOf(record.kind);
  for (uint64_t i = 0; i < record.locationCount; ++i) {
    // Each location takes four bytes. With the list at offset 40 and three locations they stand at
    // 40, 44 and 48, and the end line below shows the four bytes at 52.
    const uint64_t offset = record.locationsOffset + 4 * i;
    fieldStart(out, offset, bytesAt(file, offset, 4), layout->list_item);
    identifierMeaning(out, xal::record_reader::location(file, record, i));
  }
  const uint64_t end = record.locationsOffset + 4 * record.locationCount;
  // No value follows, so the name is not padded and the line feed is written here. The joined name
  // is a temporary that lives until the call returns, long enough for the view passed in.
  fieldStart(out, end, bytesAt(file, end, 4), "end of " + std::string(layout->list_name), false);
  xal::out_stream::byte(out, '\n');
}

}  // namespace

void writeAnnotatedRecord(XalOut* out, std::string_view file, const XalDecodedRecord& record) {
  xal::out_stream::text(out, "record ");
  xal::out_stream::decimal(out, record.number);
  // The lookup's result is used unchecked, so the record's kind must be one that the registry
  // holds.
  const XalTableDescription& table = *xal::registry::ofKind(record.kind)->description;
  xal::out_stream::text(out, ", ");
  xal::out_stream::text(out, table.word);
  xal::out_stream::text(out, ", at byte offset ");
  xal::out_stream::decimal(out, record.offset);
  xal::out_stream::text(out, ", ");
  xal::out_stream::decimal(out, record.size);
  xal::out_stream::text(out, " bytes\n");
  // The lines follow the order of the fields in the record: identifier, words, texts and, for
  // tables that end in a list, the locations. That way the offsets rise down the page.
  identifierLine(out, file, table, record);
  wordLines(out, file, record);
  textLines(out, file, record);
  if (endsInList(table)) locationLines(out, file, record);
}

void writeAnnotatedEnd(XalOut* out, uint64_t records, uint64_t bytes) {
  xal::out_stream::decimal(out, records);
  xal::out_stream::text(out, records == 1 ? " record in " : " records in ");
  xal::out_stream::decimal(out, bytes);
  xal::out_stream::text(out, bytes == 1 ? " byte\n" : " bytes\n");
}

}  // namespace xal::decode
