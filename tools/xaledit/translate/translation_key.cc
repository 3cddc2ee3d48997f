// Keys from identifiers, by the keyword table's own describer.
#include "tools/xaledit/translate/translation_key.h"

#include <charconv>

#include "tools/xaledit/common/identifier_name.h"

namespace xal::translation_key {

namespace {

template <class Number>
void appendNumber(std::string* out, Number number) {
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, number);
  out->append(digits, written.ptr);
}

// The identifier's part of a key, appended to `out`: a key is made for every text, so without a string of its own.
void appendIdentifier(std::string* out, const XalTableDescription& table, uint32_t identifier) {
  if (identifiedByClassNumber(table)) {
    // A death's identifier is its class plus the number, modulo 2^32; the
    // number is read as a designer writes it, negative past 2^31.
    appendNumber(out, static_cast<int32_t>(identifier - table.classBits));
    return;
  }
  if (numbersItsKeywords(table)) {
    const XalNumberedName name = xal::identifier_name::numberedNameOf(identifier);
    if (name.keyword.empty()) return appendNumber(out, identifier);
    out->append(name.keyword);
    out->push_back(' ');
    return appendNumber(out, name.sequence);
  }
  const std::string_view keyword = xal::identifier_name::keywordOf(identifier);
  if (keyword.empty()) return appendNumber(out, identifier);
  out->append(keyword);
}

}  // namespace

std::string identifierOf(const XalTableDescription& table, uint32_t identifier) {
  std::string out;
  appendIdentifier(&out, table, identifier);
  return out;
}

std::string of(const XalTableDescription& table, uint32_t identifier, size_t field) {
  const std::string_view name = table.fields[field].name;
  std::string key;
  key.reserve(table.word.size() + name.size() + 24);
  key.append(table.word);
  key.push_back(' ');
  appendIdentifier(&key, table, identifier);
  key.push_back(' ');
  key.append(name);
  return key;
}

size_t mostBytes(const XalFieldDescription& field) { return field.buffer - 1; }

bool holdsLineBreaks(const XalFieldDescription& field) {
  return field.role == XAL_ROLE_TEXT && field.delimiter != '\n';
}

std::string limitOf(const XalFieldDescription& field) {
  return "at most " + std::to_string(mostBytes(field)) + " bytes, " +
         (holdsLineBreaks(field) ? "may hold line breaks" : "no line break");
}

}  // namespace xal::translation_key
