// Quick fixes: the checker's mends of a diagnostic as edits (preferred where
// there is one), and the actions that turn a warning off for the file or for
// the workspace.
#include "tools/xaledit/common/shown_text.h"
#include "tools/xaledit/common/text_shape.h"
#include "tools/xaledit/findings/diagnostic.h"
#include "tools/xaledit/lsp/features.h"

namespace xal::features {

namespace {

// Both ends count as inside, so ranges that only touch overlap. A cursor is an empty range: for a
// diagnostic from character 5 to 9 of a line, a cursor at 9 still gets its fixes and one at 10
// does not.
bool overlaps(const Json& a, const Json& b) {
  // Orders positions by line first and by character only within one line.
  const auto before = [](const Json& p, const Json& q) {
    const uint32_t pl = xal::json_access::count(p, {"line"});
    const uint32_t ql = xal::json_access::count(q, {"line"});
    return pl < ql ||
           (pl == ql && xal::json_access::count(p, {"character"}) < xal::json_access::count(q, {"character"}));
  };
  return !before(xal::json_access::at(a, {"end"}), xal::json_access::at(b, {"start"})) &&
         !before(xal::json_access::at(b, {"end"}), xal::json_access::at(a, {"start"}));
}

// "Change 'HELO' to 'HELLO'", "Insert '\t'", "Delete '...'"; several edits: "Mend (3 edits)".
std::string titleOf(std::string_view text, const std::vector<XalEdit>& edits) {
  if (edits.size() != 1) return "Mend (" + std::to_string(edits.size()) + " edits)";
  const XalEdit& edit = edits[0];
  const size_t start = edit.offset < text.size() ? static_cast<size_t>(edit.offset) : text.size();
  const std::string_view old = std::string_view(text).substr(start, static_cast<size_t>(edit.length));
  if (old.empty()) return "Insert '" + xal::shown_text::of(edit.replacement) + "'";
  if (edit.replacement.empty()) return "Delete '" + xal::shown_text::of(old) + "'";
  return "Change '" + xal::shown_text::of(old) + "' to '" + xal::shown_text::of(edit.replacement) + "'";
}

// An empty `uri` asks for the whole workspace. It travels as a null second argument, which
// executeCommand reads back, so the order and types of the arguments must agree in both places.
Json disableAction(const std::string& name, const std::string& uri, const Json& diagnostic) {
  const bool inFile = !uri.empty();
  const std::string title = "Turn off the warning " + name + (inFile ? " in this file" : " in the workspace");
  return {{"title", title},
          {"kind", "quickfix"},
          {"diagnostics", Json::array({diagnostic})},
          {"command",
           {{"title", title},
            {"command", kDisableCommand},
            {"arguments", Json::array({name, inFile ? Json(uri) : Json(nullptr)})}}}};
}

// The field a diagnostic stands at: up to its tab, comma or line end.
std::string_view fieldAt(std::string_view text, uint64_t offset) {
  const size_t start = offset < text.size() ? static_cast<size_t>(offset) : text.size();
  const size_t end = text.find_first_of("\t,\r\n", start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Where the mend is not plain (another keyword as close, the field not ended
// by a tab or comma), the keyword the hint names is still offered, not preferred.
std::vector<XalEdit> hintedKeyword(std::string_view text, const XalDiagnostic& d) {
  if (d.name != XAL_W_UNKNOWN_KEYWORD || !d.fixes.empty()) return {};
  const std::string_view field = fieldAt(text, d.offset);
  const std::string_view keyword = xal::text_shape::nearestKeyword(field);
  if (keyword.empty() || keyword == field) return {};
  return {XalEdit{d.offset, field.size(), std::string(keyword)}};
}

Json editAction(const XalServer& server, const XalTableGroup& group, size_t member, const std::vector<XalEdit>& fixes,
                const Json& diagnostic, bool preferred) {
  Json edits = Json::array();
  for (const XalEdit& edit : fixes) {
    const auto start = static_cast<size_t>(edit.offset);
    edits.push_back(
        {{"range", xal::workspace::rangeIn(server, group, member, start, start + static_cast<size_t>(edit.length))},
         {"newText", edit.replacement}});
  }
  return {{"title", titleOf(xal::workspace::textOf(group.members[member]), fixes)},
          {"kind", "quickfix"},
          {"diagnostics", Json::array({diagnostic})},
          {"isPreferred", preferred},
          {"edit", {{"changes", {{group.members[member].uri, edits}}}}}};
}

}  // namespace

Json codeActions(XalServer* server, const Json& params) {
  XalRequestSpot spot;
  if (!spotOf(server, params, &spot)) return nullptr;
  const XalTableGroup& group = *spot.place.group;
  const size_t member = spot.place.member;
  const XalTableFacts& facts = group.members[member].facts;
  const Json requested = xal::json_access::at(params, {"range"});
  const Json shown = diagnosticsOf(*server, group, member);
  Json actions = Json::array();
  // `shown` leaves out the warnings turned off in the file: match by index through the names.
  size_t next = 0;
  for (size_t i = 0; i < facts.diagnostics.size() && next < shown.size(); ++i) {
    const std::string name(xal::diagnostic::info(facts.diagnostics[i].name).name);
    if (xal::json_access::text(shown[next], {"code"}) != name) continue;
    const Json& diagnostic = shown[next++];
    if (requested.is_object() && !overlaps(xal::json_access::at(diagnostic, {"range"}), requested)) continue;
    // The checker gives one mend when it is plain: that one is preferred.
    const std::vector<XalEdit>& fixes = facts.diagnostics[i].fixes;
    if (!fixes.empty()) actions.push_back(editAction(*server, group, member, fixes, diagnostic, true));
    const std::vector<XalEdit> hinted =
        hintedKeyword(xal::workspace::textOf(group.members[member]), facts.diagnostics[i]);
    if (!hinted.empty()) actions.push_back(editAction(*server, group, member, hinted, diagnostic, false));
    if (facts.diagnostics[i].level != XAL_LEVEL_ERROR) {
      actions.push_back(disableAction(name, group.members[member].uri, diagnostic));
      actions.push_back(disableAction(name, "", diagnostic));
    }
  }
  return actions;
}

Json executeCommand(XalServer* server, const Json& params) {
  const Json& arguments = xal::json_access::at(params, {"arguments"});
  if (xal::json_access::text(params, {"command"}) != kDisableCommand || !arguments.is_array() || arguments.empty() ||
      !arguments[0].is_string()) {
    return nullptr;
  }
  const std::string name = arguments[0].get<std::string>();
  if (xal::diagnostic::warningNamed(name) == XAL_W_COUNT) return nullptr;
  if (arguments.size() > 1 && arguments[1].is_string()) {
    server->disabledInFile[arguments[1].get<std::string>()].push_back(name);
  } else {
    server->disabled.push_back(name);
    ++server->settingsRevision;
  }
  publishAll(server);
  return nullptr;
}

}  // namespace xal::features
