// Hover: a field's column and table; what an identifier or a number becomes,
// and the entry of the folder that defines it.
#include <cstdio>

#include "core/identifier.h"
#include "tools/xaledit/common/identifier_name.h"
#include "tools/xaledit/lsp/features.h"
#include "tools/xaledit/lsp/uri.h"

namespace xal::features {

namespace {

using xal::identifier_name::hex8;

// Answers a hover with a short text about the field under the cursor. hover finds the field,
// hoverText chooses what to say from the role of its column, and the smaller helpers supply the
// parts: the value in hexadecimal with its name, the number read from the text, and the first line
// of the defining entry. The words are written as Markdown and reduced to plain text at the end if
// the client needs that.
bool isIdentifierRole(XalColumnRole role) {
  return role == XAL_COLUMN_IDENTIFIER || role == XAL_COLUMN_REFERENCE || role == XAL_COLUMN_LIST_ITEM;
}

// "HELLO, sequence number 2 (talk)", "ALAQUA (character)", "0x04000001 (room)".
std::string identifierWords(uint32_t value) {
  std::string words = "`" + hex8(value) + "`";
  const XalNumberedName named = xal::identifier_name::numberedNameOf(value);
  if (!named.keyword.empty()) {
    words += ", " + std::string(named.keyword);
    // A value with a bit of either kind shows its sequence number even when that is 0; for other
    // values a 0 is left out.
    if (named.sequence != 0 || (value & (KIND_TALK | KIND_CLUE)) != 0)
      words += " with sequence number " + std::to_string(named.sequence);
  }
  return words + " (" + std::string(xal::identifier_name::classOf(value)) + ")";
}

// The entry must start within the text, since substr throws past its end. Tabs become spaces, and
// a line of more than 200 bytes is cut to 200 with three dots added.
std::string firstLineOf(std::string_view text, const XalEntryFact& entry) {
  size_t end = entry.start;
  while (end < entry.end && end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
  std::string line(text.substr(entry.start, end - entry.start));
  for (char& c : line) c = c == '\t' ? ' ' : c;
  return line.size() > 200 ? line.substr(0, 200) + "..." : line;
}

// A field written as a number: what atoi makes of it ("1,000" is 1).
std::string numberWords(const std::string& fieldText) {
  // A field that begins with a letter, such as a keyword, gives no words here, so the extra line
  // appears only for a digit or a sign. The blanks skipped are those atoi skips.
  const size_t first = fieldText.find_first_not_of(" \t\v\f\r\n");
  if (first == std::string::npos) return {};
  const char c = fieldText[first];
  if (!(c >= '0' && c <= '9') && c != '-' && c != '+') return {};
  return "\n\nthe number " + std::to_string(xal::identifier::numberValue(fieldText.c_str())) +
         " as the compiler reads it";
}

std::string hoverText(const XalTableGroup& group, size_t member, const XalFieldFact& field) {
  const std::string_view text = xal::workspace::textOf(group.members[member]);
  const XalTableKind kind = group.members[member].facts.kind;
  std::string words =
      "**" + std::string(field.column) + "** of the " + std::string(xal::table_kind::word(kind)) + " table";
  const std::string fieldText(text.substr(field.start, field.end - field.start));
  if (isIdentifierRole(field.role)) {
    words += numberWords(fieldText) + "\n\nbecomes " + identifierWords(field.value);
    size_t definer = 0;
    size_t entry = 0;
    // The definer may be another table of the group, so path, text and entry are all taken from
    // that member, not from the hovered one. Without a definition this part is left out.
    if (xal::workspace::findDefinition(group, field.value, &definer, &entry)) {
      words +=
          "\n\ndefined in " + std::string(xal::uri::baseNameOf(group.members[definer].path)) + ": `" +
          firstLineOf(xal::workspace::textOf(group.members[definer]), group.members[definer].facts.entries[entry]) +
          "`";
    }
  } else if (field.role == XAL_COLUMN_SEQUENCE) {
    // This field holds only the sequence number, so the whole identifier is taken from its entry.
    words += "\n\nthe number " + std::to_string(xal::identifier::numberValue(fieldText.c_str())) +
             " as the compiler reads it; the identifier becomes " +
             identifierWords(group.members[member].facts.entries[field.entry].identifier);
  }
  return words;
}

}  // namespace

Json hover(XalServer* server, const Json& params) {
  XalRequestSpot spot;
  if (!spotOf(server, params, &spot)) return nullptr;
  const XalTableGroup& group = *spot.place.group;
  const XalFieldFact* field = xal::table_facts::fieldAt(group.members[spot.place.member].facts, spot.offset);
  if (field == nullptr) return nullptr;
  std::string words = hoverText(group, spot.place.member, *field);
  if (!server->markdown) {
    std::string plain;
    for (char c : words) {
      if (c != '*' && c != '`') plain += c;
    }
    words = plain;
  }
  return {{"contents", {{"kind", server->markdown ? "markdown" : "plaintext"}, {"value", words}}},
          {"range", xal::workspace::rangeIn(*server, group, spot.place.member, field->start, field->end)}};
}

}  // namespace xal::features
