// Document symbols: one per entry, named by its identifier as written.
#include <algorithm>
#include <cstdio>

#include "tools/xaledit/lsp/features.h"

namespace xal::features {

namespace {

constexpr int kConstantSymbol = 14;

// Joins the leading identifier and sequence fields with a space and stops at the first field of
// another role: fields "HELLO" and "0" give "HELLO 0". Each field is cut to 80 bytes.
std::string nameOf(std::string_view text, const XalTableFacts& facts, const XalEntryFact& entry) {
  std::string name;
  for (size_t f = entry.firstField; f < entry.firstField + entry.fieldCount; ++f) {
    const XalFieldFact& field = facts.fields[f];
    if (field.role != XAL_COLUMN_IDENTIFIER && field.role != XAL_COLUMN_SEQUENCE) break;
    if (!name.empty()) name += ' ';
    name += text.substr(field.start, std::min<size_t>(field.end - field.start, 80));
  }
  return name.empty() ? "(empty)" : name;
}

}  // namespace

Json documentSymbols(XalServer* server, const Json& params) {
  XalRequestSpot spot;
  if (!spotOf(server, params, &spot)) return nullptr;
  const XalTableGroup& group = *spot.place.group;
  const size_t member = spot.place.member;
  const XalTableFacts& facts = group.members[member].facts;
  const std::string_view text = xal::workspace::textOf(group.members[member]);
  Json symbols = Json::array();
  for (const XalEntryFact& entry : facts.entries) {
    // Without fields, firstField would point at another entry's field or past the end of the list.
    if (entry.fieldCount == 0) continue;
    const XalFieldFact& first = facts.fields[entry.firstField];
    if (first.role == XAL_COLUMN_END_MARKER) continue;
    // "0x", eight hex digits and the closing null take 11 bytes.
    char detail[16];
    std::snprintf(detail, sizeof detail, "0x%08X", entry.identifier);
    const Json range = xal::workspace::rangeIn(*server, group, member, entry.start, entry.end);
    // The first field alone is selected when the symbol is chosen; the protocol wants this range
    // to lie inside the entry's whole range.
    const Json selection = xal::workspace::rangeIn(*server, group, member, first.start, first.end);
    if (server->hierarchicalSymbols) {
      symbols.push_back({{"name", nameOf(text, facts, entry)},
                         {"detail", detail},
                         {"kind", kConstantSymbol},
                         {"range", range},
                         {"selectionRange", selection}});
    } else {
      // The flat form, for clients that do not take hierarchical symbols, has neither a detail nor
      // a selection range, so the identifier's value goes into containerName.
      symbols.push_back({{"name", nameOf(text, facts, entry)},
                         {"kind", kConstantSymbol},
                         {"location", {{"uri", group.members[member].uri}, {"range", range}}},
                         {"containerName", detail}});
    }
  }
  return symbols;
}

}  // namespace xal::features
