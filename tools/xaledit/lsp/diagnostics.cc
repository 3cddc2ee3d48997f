// The checker's diagnostics as the editor shows them: the warning's name as
// the code, "xaledit" as the source, the note as related information.
#include "tools/xaledit/findings/diagnostic.h"
#include "tools/xaledit/lsp/features.h"
#include "tools/xaledit/lsp/table_encoding.h"
#include "tools/xaledit/lsp/workspace.h"

namespace xal::features {

namespace {

// The numbers are the protocol's severities: 1 error, 2 warning, 3 information. A level that is
// neither error nor warning is shown as information.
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

// Looks only at the names turned off for this one URI, which executeCommand adds; the
// workspace-wide list in server->disabled is not consulted here.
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
size_t markedAt(std::string_view text, uint64_t offset, uint64_t advance) {
  // An offset past the end is pulled back to the end of the text, so the loop and tokenEnd start
  // from a valid place.
  size_t at = offset < text.size() ? static_cast<size_t>(offset) : text.size();
  for (uint64_t n = 0; n < advance && at < text.size(); ++n) {
    // CR LF counts as one step: in "a\r\nb", offset 0 with advance 2 goes to 1 past the "a", then
    // to 3, where "b" stands.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    ++at;
  }
  return at;
}

// Up to the next tab, comma or line end: the field the diagnostic is about.
size_t tokenEnd(std::string_view text, size_t at) {
  size_t end = at;
  while (end < text.size() && text[end] != '\t' && text[end] != '\n' && text[end] != '\r' && text[end] != ',') ++end;
  // A spot that is itself a tab, comma or line end takes in that one byte, so the range has some
  // width to show. At the end of the text it stays empty.
  if (end == at && at < text.size()) ++end;
  return end;
}

}  // namespace

// Keeps the order of facts.diagnostics and only leaves items out. codeActions relies on that: it
// walks both lists in step and pairs them by name.
Json diagnosticsOf(const XalServer& server, const XalTableGroup& group, size_t member) {
  Json items = Json::array();
  const XalGroupMember& table = group.members[member];
  const std::string_view text = xal::workspace::textOf(table);
  for (const XalDiagnostic& d : table.facts.diagnostics) {
    const std::string_view name = xal::diagnostic::info(d.name).name;
    if (disabledInFile(server, table.uri, name)) continue;
    const size_t start = markedAt(text, d.offset, d.advance);
    Json item = {{"range", xal::workspace::rangeIn(server, group, member, start, tokenEnd(text, start))},
                 {"severity", severityOf(d.level)},
                 {"code", name},
                 {"source", "xaledit"},
                 {"message", d.hint.empty() ? d.message : d.message + "\nhint: " + d.hint}};
    if (!d.relatedMessage.empty()) {
      const size_t related = markedAt(text, d.relatedOffset, d.relatedAdvance);
      item["relatedInformation"] =
          Json::array({{{"location",
                         {{"uri", table.uri},
                          {"range", xal::workspace::rangeIn(server, group, member, related, tokenEnd(text, related))}}},
                        {"message", d.relatedMessage}}});
    }
    items.push_back(std::move(item));
  }
  // Comes after the checker's items, because codeActions waits at the first shown item it cannot
  // match by name; one put in front would hold up those behind it. Only a table with an open
  // document gets here.
  if (table.open != nullptr) xal::table_encoding::addWarning(server, *table.open, &items);
  return items;
}

// Builds the items and tells whether they differ from the last ones, by comparing their dumped
// text. A difference raises renderedId, so with id 3 the same items leave it at 3 and return
// false, while other items make it 4 and return true. An id of 0 counts as never rendered.
bool render(const XalServer& server, XalTableGroup* group, size_t member, Json* items) {
  XalGroupMember& table = group->members[member];
  *items = diagnosticsOf(server, *group, member);
  table.fresh = false;
  std::string dumped = xal::json_access::dumped(*items);
  if (dumped == table.rendered && table.renderedId != 0) return false;
  table.rendered = std::move(dumped);
  ++table.renderedId;
  return true;
}

namespace {

// The member must be open, since its document gives the version that ties the diagnostics to one
// state of the text; show skips the closed ones.
void push(XalServer* server, const XalGroupMember& member, Json items) {
  Json params = {{"uri", member.uri}, {"diagnostics", std::move(items)}};
  params["version"] = member.open->version;
  server->outgoing.push_back({{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", params}});
}

// Shows the diagnostics of the group's open tables that changed (all of them
// with `all`); those of `changed`, the document just opened or edited, in
// any case, for its new version.
void show(XalServer* server, XalTableGroup* group, const XalDocument* changed, bool all, bool* othersMoved) {
  for (size_t m = 0; m < group->members.size(); ++m) {
    XalGroupMember& member = group->members[m];
    if (member.open == nullptr || !(member.fresh || all || member.open == changed)) continue;
    Json items;
    // Rendered for a client that pulls too: nothing is pushed then, but renderedId moves on and
    // the caller learns whether a refresh is worth asking for.
    const bool moved = render(*server, group, m, &items);
    if (moved && member.open != changed) *othersMoved = true;
    if (!server->pullsDiagnostics && (moved || member.open == changed)) push(server, member, std::move(items));
  }
}

void askToPull(XalServer* server) {
  if (!server->refreshesDiagnostics) return;
  // This is a request to the client, not a notification, so it needs an id of its own.
  server->outgoing.push_back(
      {{"jsonrpc", "2.0"}, {"id", server->nextRequestId++}, {"method", "workspace/diagnostic/refresh"}});
}

}  // namespace

void publishGroup(XalServer* server, const std::string& key, const XalDocument* changed) {
  const auto found = server->groups.find(key);
  if (found == server->groups.end()) return;
  // The facts have to be brought up to date before show renders from them.
  xal::workspace::refresh(server, &found->second);
  bool othersMoved = false;
  show(server, &found->second, changed, false, &othersMoved);
  // A client that pulls asks for the changed document itself; for the others it is told to.
  if (server->pullsDiagnostics && othersMoved) askToPull(server);
}

// Every open table is rendered, fresh or not: executeCommand calls this after turning a warning
// off, which changes what diagnosticsOf lets through even where the text stayed the same. A client
// that pulls is asked once, after all groups are done.
void publishAll(XalServer* server) {
  bool moved = false;
  for (auto& [key, group] : server->groups) {
    xal::workspace::refresh(server, &group);
    show(server, &group, nullptr, true, &moved);
  }
  if (server->pullsDiagnostics && moved) askToPull(server);
}

Json pullDiagnostics(XalServer* server, const Json& params) {
  XalDocument* document =
      xal::documents::find(&server->documents, xal::json_access::text(params, {"textDocument", "uri"}));
  // A document that is not open gets an empty full report, without a result id to come back with.
  if (document == nullptr) return {{"kind", "full"}, {"items", Json::array()}};
  const XalTablePlace place = xal::workspace::placeOf(server, *document);
  XalGroupMember& member = place.group->members[place.member];
  Json items;
  const bool moved = render(*server, place.group, place.member, &items);
  const std::string resultId = std::to_string(member.renderedId);
  // Both tests are needed. The items may have been rendered by show since the client's last pull,
  // so that nothing moved now although the client still holds an older id; it then gets the full
  // report.
  if (!moved && xal::json_access::text(params, {"previousResultId"}) == resultId) {
    return {{"kind", "unchanged"}, {"resultId", resultId}};
  }
  return {{"kind", "full"}, {"resultId", resultId}, {"items", std::move(items)}};
}

// Returns false, with place and offset not filled in, when the document is not open; callers
// answer null then. codeActions uses only the place, as its request carries a range instead of a
// position.
bool spotOf(XalServer* server, const Json& params, XalRequestSpot* spot) {
  spot->document = xal::documents::find(&server->documents, xal::json_access::text(params, {"textDocument", "uri"}));
  if (spot->document == nullptr) return false;
  spot->place = xal::workspace::placeOf(server, *spot->document);
  xal::workspace::indexMembers(spot->place.group);
  XalTextPosition position;
  position.line = xal::json_access::count(params, {"position", "line"});
  position.character = xal::json_access::count(params, {"position", "character"});
  spot->offset = xal::positions::offsetOf(spot->document->text, spot->document->lines, position, server->utf8);
  return true;
}

}  // namespace xal::features
