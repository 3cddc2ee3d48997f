// Inlay hints: the identifier a keyword becomes, shown after it (after its
// sequence number, for a numbered identifier).
#include <cstdio>

#include "tools/xaledit/lsp/features.h"

namespace xal::features {

namespace {

// Lists the hints for the requested lines of one table. inlayHints walks the fields in order and
// keeps those whose role carries an identifier, whose text starts with an ASCII letter and whose
// value is not zero; a field written as a number thus gets no hint. When nothing qualifies the
// answer is an empty array, while null is kept for a request without a spot.
bool isKeywordText(std::string_view text, const XalFieldFact& field) {
  if (field.start >= field.end) return false;
  const char c = text[field.start];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool within(XalTextPosition at, const Json& range) {
  if (!range.is_object()) return true;
  // Only lines are compared, so a hint on the last line is kept even past the range's end
  // character. A missing end leaves the range open downwards.
  const uint32_t first = xal::json_access::count(range, {"start", "line"});
  const uint32_t last = xal::json_access::count(range, {"end", "line"}, UINT32_MAX);
  return at.line >= first && at.line <= last;
}

}  // namespace

Json inlayHints(XalServer* server, const Json& params) {
  XalRequestSpot spot;
  if (!spotOf(server, params, &spot)) return nullptr;
  const XalTableGroup& group = *spot.place.group;
  const size_t member = spot.place.member;
  const XalTableFacts& facts = group.members[member].facts;
  const Json& range = xal::json_access::at(params, {"range"});
  Json hints = Json::array();
  for (size_t i = 0; i < facts.fields.size(); ++i) {
    const XalFieldFact& field = facts.fields[i];
    if (field.value == 0 || field.role == XAL_COLUMN_SEQUENCE ||
        !isKeywordText(xal::workspace::textOf(group.members[member]), field))
      continue;
    if (field.role != XAL_COLUMN_IDENTIFIER && field.role != XAL_COLUMN_REFERENCE && field.role != XAL_COLUMN_LIST_ITEM)
      continue;
    // A numbered identifier shows its sum after its sequence number.
    const bool numbered = i + 1 < facts.fields.size() && facts.fields[i + 1].role == XAL_COLUMN_SEQUENCE;
    // Place and value must change together: the entry's identifier includes the sequence number,
    // so it is shown after that field and not after the keyword.
    const size_t end = numbered ? facts.fields[i + 1].end : field.end;
    const uint32_t value = numbered ? facts.entries[field.entry].identifier : field.value;
    const XalTextPosition at = xal::workspace::positionIn(*server, group, member, end);
    if (!within(at, range)) continue;
    // "=0x", eight digits and the closing zero take 12 of these 16 bytes.
    char label[16];
    std::snprintf(label, sizeof label, "=0x%08X", value);
    hints.push_back(
        {{"position", {{"line", at.line}, {"character", at.character}}}, {"label", label}, {"paddingLeft", true}});
  }
  return hints;
}

}  // namespace xal::features
