// Completion: the keywords of the class the column takes, the identifiers
// that the other tables of the folder define, and the closing line.
#include <algorithm>
#include <cstdio>
#include <map>

#include "core/identifier.h"
#include "core/keyword_table.h"
#include "tools/xaledit/common/identifier_name.h"
#include "tools/xaledit/lsp/features.h"

namespace xal::features {

namespace {

// Item kinds as the Language Server Protocol numbers them; they are sent as bare numbers, so the
// values are fixed.
constexpr int kKeywordItem = 14;
constexpr int kReferenceItem = 18;

// Where the word being typed starts: after the last tab, comma or line end.
size_t wordStart(const std::string& text, size_t offset) {
  // A space does not end a word, so a half-typed "END OF" is replaced as a whole. After
  // "12\tAB,CD" the word starts at C; right after a separator it is empty and the choice is simply
  // inserted.
  size_t at = offset;
  while (at > 0 && text[at - 1] != '\t' && text[at - 1] != ',' && text[at - 1] != '\n') --at;
  return at;
}

// Gives the exact range to replace, so the result does not hang on what the editor takes for a
// word. `label` and `insert` are separate because the closing line inserts a tab that its label
// does not show.
Json item(const std::string& label, int kind, const std::string& detail, const std::string& insert, const Json& range) {
  return {{"label", label}, {"kind", kind}, {"detail", detail}, {"textEdit", {{"range", range}, {"newText", insert}}}};
}

using xal::identifier_name::hex8;

void addKeywords(uint32_t keywordClass, const Json& range, Json* items) {
  for (const auto& keyword : xal::keyword_table::kTable) {
    // The top six bits of a value are its class: 0x08000012 belongs to class 0x08000000.
    // `keywordClass` must therefore have no lower bits set, or nothing matches.
    if ((keyword.value & 0xFC000000u) != keywordClass) continue;
    items->push_back(
        item(std::string(keyword.word), kKeywordItem, hex8(keyword.value), std::string(keyword.word), range));
  }
}

// The entries of the group's tables of that class, by keyword where one names
// them; an entry named by a keyword already offered takes that keyword's
// place, so each name is offered once.
void addDefined(const XalTableGroup& group, size_t self, uint32_t identifierClass, const Json& range, Json* items) {
  std::map<std::string, size_t> offered;
  for (size_t i = 0; i < items->size(); ++i) offered.emplace((*items)[i]["label"].get<std::string>(), i);
  for (size_t m = 0; m < group.members.size(); ++m) {
    if (m == self || xal::table_kind::recordKind(group.members[m].facts.kind) != identifierClass) continue;
    for (const XalEntryFact& entry : group.members[m].facts.entries) {
      if (entry.identifier == 0) continue;
      const std::string_view keyword = xal::identifier_name::keywordOf(entry.identifier);
      const std::string label = keyword.empty() ? std::to_string(entry.identifier) : std::string(keyword);
      const XalFieldFact& name = group.members[m].facts.fields[entry.firstField + (entry.fieldCount > 1 ? 1 : 0)];
      const std::string detail = std::string(
          xal::workspace::textOf(group.members[m]).substr(name.start, std::min<size_t>(name.end - name.start, 80)));
      Json defined = item(label, kReferenceItem, hex8(entry.identifier) + " " + detail, label, range);
      const auto [at, fresh] = offered.emplace(label, items->size());
      if (fresh) {
        items->push_back(std::move(defined));
      } else if ((*items)[at->second]["kind"] == kKeywordItem) {
        (*items)[at->second] = std::move(defined);
      }
    }
  }
}

}  // namespace

Json completion(XalServer* server, const Json& params) {
  XalRequestSpot spot;
  if (!spotOf(server, params, &spot)) return nullptr;
  const XalTableGroup& group = *spot.place.group;
  const XalTableFacts& facts = group.members[spot.place.member].facts;
  const std::string& text = spot.document->text;
  const XalColumnRole role = xal::table_facts::roleAt(facts, text, spot.offset);
  const size_t start = wordStart(text, spot.offset);
  const Json range = xal::workspace::rangeIn(*server, group, spot.place.member, start, spot.offset);
  Json items = Json::array();
  const uint32_t keywordClass = xal::table_facts::keywordClassOf(facts.kind, role);
  if (keywordClass != 0) addKeywords(keywordClass, range, &items);
  if (role == XAL_COLUMN_REFERENCE || role == XAL_COLUMN_LIST_ITEM)
    addDefined(group, spot.place.member, KIND_CHARACTER, range, &items);
  if (role == XAL_COLUMN_IDENTIFIER) {
    Json end = item("END OF FILE", kKeywordItem, "closes the table (with its tab)", "END OF FILE\t", range);
    end["sortText"] = "~";  // last: it is typed once
    items.push_back(std::move(end));
  }
  return {{"isIncomplete", false}, {"items", items}};
}

}  // namespace xal::features
