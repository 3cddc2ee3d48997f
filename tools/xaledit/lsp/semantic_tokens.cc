// Semantic tokens: each field coloured by the role of its column, one token
// per line of a field that runs over several.
#include "tools/xaledit/lsp/features.h"

namespace xal::features {

namespace {

// The token type of each role, in the order of XalColumnRole; standard types, so every theme colours them.
constexpr const char* kTokenTypes[XAL_COLUMN_COUNT] = {"type",   "number",     "variable", "property",
                                                       "string", "enumMember", "keyword"};

struct XalTokenWriter {
  Json data = Json::array();
  uint32_t line = 0;
  uint32_t character = 0;
};

void emit(XalTokenWriter* writer, XalTextPosition at, uint32_t length, unsigned type) {
  if (length == 0) return;
  const uint32_t deltaLine = at.line - writer->line;
  const uint32_t deltaStart = deltaLine == 0 ? at.character - writer->character : at.character;
  writer->data.insert(writer->data.end(), {deltaLine, deltaStart, length, type, 0u});
  writer->line = at.line;
  writer->character = at.character;
}

}  // namespace

Json tokenLegend() {
  Json types = Json::array();
  for (const char* type : kTokenTypes) types.push_back(type);
  return {{"tokenTypes", types}, {"tokenModifiers", Json::array()}};
}

Json semanticTokens(XalServer* server, const Json& params) {
  XalRequestSpot spot;
  if (!spotOf(server, params, &spot)) return nullptr;
  const XalTableGroup& group = *spot.place.group;
  const size_t member = spot.place.member;
  const std::string_view text = xal::workspace::textOf(group.members[member]);
  const XalLineIndex& lines = xal::workspace::linesOf(group.members[member]);
  XalTokenWriter writer;
  for (const XalFieldFact& field : group.members[member].facts.fields) {
    size_t start = field.start;
    while (start < field.end) {
      const XalTextPosition from = xal::positions::positionOf(text, lines, start, server->utf8);
      size_t stop = start;
      while (stop < field.end && text[stop] != '\n' && text[stop] != '\r') ++stop;
      const XalTextPosition to = xal::positions::positionOf(text, lines, stop, server->utf8);
      emit(&writer, from, to.character - from.character, field.role);
      start = stop;
      while (start < field.end && (text[start] == '\n' || text[start] == '\r')) ++start;
    }
  }
  return {{"data", std::move(writer.data)}};
}

}  // namespace xal::features
