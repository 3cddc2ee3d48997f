// The checker's diagnostics as the editor shows them: the warning's name as
// the code, "xaledit" as the source, the note as related information.
#include "tools/xaledit/findings/diagnostic.h"
#include "tools/xaledit/lsp/features.h"
#include "tools/xaledit/lsp/workspace.h"

namespace xal::features {

namespace {

int severityOf(XalLevel level) {
  switch (level) {
    case XAL_LEVEL_ERROR:
      return 1;
    case XAL_LEVEL_WARNING:
      return 2;
    default:
      return 3;
  }
}

bool disabledInFile(const XalServer& server, const std::string& uri, std::string_view name) {
  const auto found = server.disabledInFile.find(uri);
  if (found == server.disabledInFile.end()) return false;
  for (const std::string& off : found->second) {
    if (off == name) return true;
  }
  return false;
}

// The spot a diagnostic marks: from its offset, its advance in characters as
// the compiler reads them (a CR before LF is none), to the end of that token.
size_t markedAt(const std::string& text, const XalDiagnostic& d) {
  size_t at = d.offset < text.size() ? static_cast<size_t>(d.offset) : text.size();
  for (uint64_t n = 0; n < d.advance && at < text.size(); ++n) {
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    ++at;
  }
  return at;
}

// Up to the next tab, comma or line end: the field the diagnostic is about.
size_t tokenEnd(const std::string& text, size_t at) {
  size_t end = at;
  while (end < text.size() && text[end] != '\t' && text[end] != '\n' && text[end] != '\r' && text[end] != ',') ++end;
  if (end == at && at < text.size()) ++end;
  return end;
}

}  // namespace

Json diagnosticsOf(const XalServer& server, const XalTableGroup& group, size_t member) {
  Json items = Json::array();
  const std::string& text = group.texts[member];
  for (const XalDiagnostic& d : group.facts[member].diagnostics) {
    const std::string_view name = xal::diagnostic::info(d.name).name;
    if (disabledInFile(server, group.uris[member], name)) continue;
    const size_t start = markedAt(text, d);
    Json item = {{"range", xal::workspace::rangeIn(server, group, member, start, tokenEnd(text, start))},
                 {"severity", severityOf(d.level)},
                 {"code", name},
                 {"source", "xaledit"},
                 {"message", d.hint.empty() ? d.message : d.message + "\nhint: " + d.hint}};
    if (!d.relatedMessage.empty()) {
      const auto related = static_cast<size_t>(d.relatedOffset);
      item["relatedInformation"] =
          Json::array({{{"location",
                         {{"uri", group.uris[member]},
                          {"range", xal::workspace::rangeIn(server, group, member, related, tokenEnd(text, related))}}},
                        {"message", d.relatedMessage}}});
    }
    items.push_back(std::move(item));
  }
  return items;
}

void publishGroup(XalServer* server, const std::string& key) {
  if (server->pullsDiagnostics) {
    if (server->refreshesDiagnostics) {
      server->outgoing.push_back(
          {{"jsonrpc", "2.0"}, {"id", server->nextRequestId++}, {"method", "workspace/diagnostic/refresh"}});
    }
    return;
  }
  for (auto& [uri, document] : server->documents.byUri) {
    if (xal::workspace::groupKey(document) != key) continue;
    const XalTablePlace place = xal::workspace::placeOf(server, document);
    Json params = {{"uri", uri}, {"diagnostics", diagnosticsOf(*server, *place.group, place.member)}};
    params["version"] = document.version;
    server->outgoing.push_back({{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", params}});
  }
}

void publishAll(XalServer* server) {
  xal::workspace::markAllChanged(server);
  std::vector<std::string> keys;
  for (const auto& [key, group] : server->groups) keys.push_back(key);
  for (const std::string& key : keys) publishGroup(server, key);
}

Json pullDiagnostics(XalServer* server, const Json& params) {
  XalDocument* document =
      xal::documents::find(&server->documents, xal::json_access::text(params, {"textDocument", "uri"}));
  if (document == nullptr) return {{"kind", "full"}, {"items", Json::array()}};
  const XalTablePlace place = xal::workspace::placeOf(server, *document);
  return {{"kind", "full"}, {"items", diagnosticsOf(*server, *place.group, place.member)}};
}

bool spotOf(XalServer* server, const Json& params, XalRequestSpot* spot) {
  spot->document = xal::documents::find(&server->documents, xal::json_access::text(params, {"textDocument", "uri"}));
  if (spot->document == nullptr) return false;
  spot->place = xal::workspace::placeOf(server, *spot->document);
  XalTextPosition position;
  position.line = xal::json_access::count(params, {"position", "line"});
  position.character = xal::json_access::count(params, {"position", "character"});
  spot->offset = xal::positions::offsetOf(spot->document->text, spot->document->lines, position, server->utf8);
  return true;
}

}  // namespace xal::features
