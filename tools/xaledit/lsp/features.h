// The language features: each answers one request's params with its result
// (null when there is nothing to show).
#pragma once

#include "tools/xaledit/lsp/server_state.h"
#include "tools/xaledit/lsp/workspace.h"

namespace xal::features {

using xal::json_access::Json;

Json hover(XalServer* server, const Json& params);
Json completion(XalServer* server, const Json& params);
Json definition(XalServer* server, const Json& params);
Json references(XalServer* server, const Json& params);
Json codeActions(XalServer* server, const Json& params);
Json executeCommand(XalServer* server, const Json& params);
Json semanticTokens(XalServer* server, const Json& params);
Json inlayHints(XalServer* server, const Json& params);
Json documentSymbols(XalServer* server, const Json& params);
Json pullDiagnostics(XalServer* server, const Json& params);

// The LSP diagnostics of a group's member, exactly the checker's.
Json diagnosticsOf(const XalServer& server, const XalTableGroup& group, size_t member);

// Renders a member's diagnostics into `items`; true when they differ from
// those rendered before (its result id then moves).
bool render(const XalServer& server, XalTableGroup* group, size_t member, Json* items);

// Brings a group up to date and shows the client the diagnostics that
// changed: pushed (those of `changed`, just opened or edited, always), or,
// for a client that pulls them, a request to pull again.
void publishGroup(XalServer* server, const std::string& key, const XalDocument* changed);

// The same for every group, every open table's diagnostics rendered again
// (a setting, a file on disk or a warning turned off changed).
void publishAll(XalServer* server);

// The legend of the semantic tokens, in their order.
Json tokenLegend();

// The command of the action that turns a warning off.
inline constexpr const char* kDisableCommand = "xaledit.disableWarning";

}  // namespace xal::features

// What most features start from: the document and a byte offset in it.
struct XalRequestSpot {
  XalDocument* document = nullptr;
  XalTablePlace place;
  size_t offset = 0;
};

namespace xal::features {

// The spot of a request's textDocument and position; false for a document
// that is not open. A position past the end is clamped to it.
bool spotOf(XalServer* server, const Json& params, XalRequestSpot* spot);

}  // namespace xal::features
