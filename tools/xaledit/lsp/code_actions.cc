// Quick fixes: the checker's mends of a diagnostic as edits (preferred where
// there is one), and the actions that turn a warning off for the file or for
// the workspace.
#include "check/diagnostic.h"
#include "lsp/features.h"

namespace xal::features {

namespace {

bool overlaps(const Json& a, const Json& b) {
  const auto before = [](const Json& p, const Json& q) {
    const uint32_t pl = xal::json::count(p, {"line"});
    const uint32_t ql = xal::json::count(q, {"line"});
    return pl < ql || (pl == ql && xal::json::count(p, {"character"}) < xal::json::count(q, {"character"}));
  };
  return !before(xal::json::at(a, {"end"}), xal::json::at(b, {"start"})) &&
         !before(xal::json::at(b, {"end"}), xal::json::at(a, {"start"}));
}

Json disableAction(const std::string& name, const std::string& uri, const Json& diagnostic) {
  const bool inFile = !uri.empty();
  const std::string title = "Turn off the warning " + name + (inFile ? " in this file" : " in the workspace");
  return {{"title", title},
          {"kind", "quickfix"},
          {"diagnostics", Json::array({diagnostic})},
          {"command", {{"title", title}, {"command", kDisableCommand},
                       {"arguments", Json::array({name, inFile ? Json(uri) : Json(nullptr)})}}}};
}

}  // namespace

Json codeActions(XalServer* server, const Json& params) {
  XalRequestSpot spot;
  if (!spotOf(server, params, &spot)) return nullptr;
  const XalTableGroup& group = *spot.place.group;
  const size_t member = spot.place.member;
  const XalTableFacts& facts = group.facts[member];
  const Json requested = xal::json::at(params, {"range"});
  const Json shown = diagnosticsOf(*server, group, member);
  Json actions = Json::array();
  // `shown` leaves out the warnings turned off in the file: match by index through the names.
  size_t next = 0;
  for (size_t i = 0; i < facts.diagnostics.size() && next < shown.size(); ++i) {
    const std::string name(xal::check::info(facts.diagnostics[i].name).name);
    if (xal::json::text(shown[next], {"code"}) != name) continue;
    const Json& diagnostic = shown[next++];
    if (requested.is_object() && !overlaps(diagnostic["range"], requested)) continue;
    const std::vector<XalFactFix>& fixes = i < facts.fixes.size() ? facts.fixes[i] : std::vector<XalFactFix>{};
    for (const XalFactFix& fix : fixes) {
      Json edits = Json::array();
      for (const XalFactEdit& edit : fix.edits) {
        edits.push_back({{"range", xal::workspace::rangeIn(*server, group, member, edit.start, edit.end)},
                         {"newText", edit.replacement}});
      }
      actions.push_back({{"title", fix.title},
                         {"kind", "quickfix"},
                         {"diagnostics", Json::array({diagnostic})},
                         {"isPreferred", fixes.size() == 1},
                         {"edit", {{"changes", {{group.uris[member], edits}}}}}});
    }
    if (facts.diagnostics[i].level != XAL_LEVEL_ERROR) {
      actions.push_back(disableAction(name, group.uris[member], diagnostic));
      actions.push_back(disableAction(name, "", diagnostic));
    }
  }
  return actions;
}

Json executeCommand(XalServer* server, const Json& params) {
  const Json& arguments = xal::json::at(params, {"arguments"});
  if (xal::json::text(params, {"command"}) != kDisableCommand || !arguments.is_array() || arguments.empty() ||
      !arguments[0].is_string()) {
    return nullptr;
  }
  const std::string name = arguments[0].get<std::string>();
  if (xal::check::warningNamed(name) == XAL_W_COUNT) return nullptr;
  if (arguments.size() > 1 && arguments[1].is_string()) {
    server->disabledInFile[arguments[1].get<std::string>()].push_back(name);
  } else {
    server->disabled.push_back(name);
  }
  publishAll(server);
  return nullptr;
}

}  // namespace xal::features
