// Definition and references across the tables of a folder: a reference leads
// to the entry that defines it, an entry to every field that refers to it.
#include "tools/xaledit/lsp/features.h"

namespace xal::features {

namespace {

bool refersOnward(XalColumnRole role) { return role == XAL_COLUMN_REFERENCE || role == XAL_COLUMN_LIST_ITEM; }

Json locationOf(const XalServer& server, const XalTableGroup& group, size_t member, const XalFieldFact& field) {
  return {{"uri", group.members[member].uri},
          {"range", xal::workspace::rangeIn(server, group, member, field.start, field.end)}};
}

// The identifier a request stands on: a reference's value or an entry's own
// (the sum of a numbered identifier, over its keyword or its sequence number).
bool identifierAt(XalServer* server, const Json& params, XalRequestSpot* spot, uint32_t* identifier) {
  if (!spotOf(server, params, spot)) return false;
  const XalTableFacts& facts = spot->place.group->members[spot->place.member].facts;
  const XalFieldFact* field = xal::table_facts::fieldAt(facts, spot->offset);
  if (field == nullptr) return false;
  if (field->role == XAL_COLUMN_IDENTIFIER || field->role == XAL_COLUMN_SEQUENCE) {
    *identifier = facts.entries[field->entry].identifier;
  } else if (refersOnward(field->role)) {
    *identifier = field->value;
  } else {
    return false;
  }
  return *identifier != 0;
}

}  // namespace

Json definition(XalServer* server, const Json& params) {
  XalRequestSpot spot;
  uint32_t identifier = 0;
  if (!identifierAt(server, params, &spot, &identifier)) return nullptr;
  const XalTableGroup& group = *spot.place.group;
  size_t member = 0;
  size_t entry = 0;
  if (!xal::workspace::findDefinition(group, identifier, &member, &entry)) return nullptr;
  const XalEntryFact& defining = group.members[member].facts.entries[entry];
  return locationOf(*server, group, member, group.members[member].facts.fields[defining.firstField]);
}

Json references(XalServer* server, const Json& params) {
  XalRequestSpot spot;
  uint32_t identifier = 0;
  if (!identifierAt(server, params, &spot, &identifier)) return nullptr;
  const XalTableGroup& group = *spot.place.group;
  const bool withDeclaration = xal::json_access::flag(params, {"context", "includeDeclaration"});
  Json locations = Json::array();
  for (size_t m = 0; m < group.members.size(); ++m) {
    const XalTableFacts& facts = group.members[m].facts;
    for (const XalFieldFact& other : facts.fields) {
      const bool isDeclaration = other.role == XAL_COLUMN_IDENTIFIER &&
                                 facts.entries[other.entry].identifier == identifier &&
                                 xal::table_kind::recordKind(facts.kind) == (identifier & 0xFC000000u);
      if ((refersOnward(other.role) && other.value == identifier) || (withDeclaration && isDeclaration)) {
        locations.push_back(locationOf(*server, group, m, other));
      }
    }
  }
  return locations;
}

}  // namespace xal::features
