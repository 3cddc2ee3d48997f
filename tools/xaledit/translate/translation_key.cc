// Keys from identifiers, by the keyword table's own describer.
#include "tools/xaledit/translate/translation_key.h"

#include "tools/xaledit/common/identifier_name.h"

namespace xal::translation_key {

std::string identifierOf(const XalTableDescription& table, uint32_t identifier) {
  if (identifiedByClassNumber(table)) {
    // A death's identifier is its class plus the number, modulo 2^32; the
    // number is read as a designer writes it, negative past 2^31.
    return std::to_string(static_cast<int32_t>(identifier - table.classBits));
  }
  if (numbersItsKeywords(table)) {
    const XalNumberedName name = xal::identifier_name::numberedNameOf(identifier);
    if (!name.keyword.empty()) return std::string(name.keyword) + " " + std::to_string(name.sequence);
    return std::to_string(identifier);
  }
  const std::string_view keyword = xal::identifier_name::keywordOf(identifier);
  return keyword.empty() ? std::to_string(identifier) : std::string(keyword);
}

std::string of(const XalTableDescription& table, uint32_t identifier, size_t field) {
  return std::string(table.word) + " " + identifierOf(table, identifier) + " " + std::string(table.fields[field].name);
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
