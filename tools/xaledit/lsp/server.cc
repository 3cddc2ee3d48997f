// The message dispatch: JSON-RPC requests, responses and notifications, the
// life cycle (initialize, shutdown, exit) and the document notifications.
#include "tools/xaledit/lsp/server.h"

#include <algorithm>

#include "generated/xal_version.h"
#include "tools/xaledit/lsp/features.h"
#include "tools/xaledit/lsp/table_encoding.h"
#include "tools/xaledit/lsp/translation_documents.h"
#include "tools/xaledit/lsp/uri.h"
#include "tools/xaledit/lsp/workspace.h"

namespace xal::server {

namespace {

using xal::json_access::Json;

// Dispatches the language server's JSON-RPC messages and queues what it has to say in the server's
// outgoing list. receive parses a message and sorts it into a request, a notification or a
// response. Requests get their answer through respond or fail; notifications update documents,
// settings or phase and publish the findings again. The phase gates both: initialize must come
// first, and after shutdown requests are refused and only exit still acts. noteCancelled has to
// see a cancellation before receive reaches the request it names, because a request runs to its
// end once started.
enum XalRpcError : int {
  XAL_RPC_PARSE_ERROR = -32700,
  XAL_RPC_INVALID_REQUEST = -32600,
  XAL_RPC_METHOD_NOT_FOUND = -32601,
  XAL_RPC_INVALID_PARAMS = -32602,
  XAL_RPC_NOT_INITIALIZED = -32002,
  XAL_RPC_REQUEST_CANCELLED = -32800,
};

// A null result still yields a "result" member, which is how the answer to shutdown is told apart
// from an error.
void respond(XalServer* server, const Json& id, Json result) {
  server->outgoing.push_back({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void fail(XalServer* server, const Json& id, int code, const std::string& message) {
  server->outgoing.push_back({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

// A capability sent as null counts as not offered; an empty object counts as offered.
bool offered(const Json& capabilities, std::initializer_list<std::string_view> path) {
  return !xal::json_access::at(capabilities, path).is_null();
}

// Accepts the list under "xaledit" or at the top level, the nested one winning. With neither an
// array, the current list stays; an empty array clears it. Entries that are not strings are
// dropped.
void readSettings(XalServer* server, const Json& settings) {
  const Json& disabled = xal::json_access::at(settings, {"xaledit", "disabledWarnings"});
  const Json& direct = disabled.is_array() ? disabled : xal::json_access::at(settings, {"disabledWarnings"});
  if (!direct.is_array()) return;
  std::vector<std::string> names;
  for (const Json& name : direct) {
    if (name.is_string()) names.push_back(name.get<std::string>());
  }
  // The revision moves only on a real difference, so repeated settings do not make groups look out
  // of date. The comparison minds order: the same two names swapped count as a change.
  if (names == server->disabled) return;
  server->disabled = std::move(names);
  ++server->settingsRevision;
}

// Reads utf8 and pullsDiagnostics, so initialize must set both first. Change kind 2 promises
// incremental edits, which didChange applies one by one. Saves carry no text because filesChanged
// goes back to the file on disk. A method added to kRequests needs its provider here too, or
// clients will not know to call it.
Json capabilitiesFor(const XalServer& server) {
  Json capabilities = {
      {"positionEncoding", server.utf8 ? "utf-8" : "utf-16"},
      {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
      {"hoverProvider", true},
      {"completionProvider", {{"triggerCharacters", Json::array({"\t", ","})}}},
      {"definitionProvider", true},
      {"referencesProvider", true},
      {"codeActionProvider", {{"codeActionKinds", Json::array({"quickfix"})}}},
      {"executeCommandProvider", {{"commands", Json::array({xal::features::kDisableCommand})}}},
      {"documentSymbolProvider", true},
      {"semanticTokensProvider", {{"legend", xal::features::tokenLegend()}, {"full", true}, {"range", false}}},
      {"inlayHintProvider", true},
  };
  // Announced only to clients that pull; the others are sent textDocument/publishDiagnostics
  // instead.
  if (server.pullsDiagnostics) {
    capabilities["diagnosticProvider"] = {
        {"identifier", "xaledit"}, {"interFileDependencies", true}, {"workspaceDiagnostics", false}};
  }
  return capabilities;
}

void initialize(XalServer* server, const Json& id, const Json& params) {
  const Json& capabilities = xal::json_access::at(params, {"capabilities"});
  const Json& encodings = xal::json_access::at(capabilities, {"general", "positionEncodings"});
  // The client's order of preference is ignored: ["utf-16", "utf-8"] still selects utf-8. Without
  // a list the flag keeps its default, UTF-16, which the protocol prescribes.
  if (encodings.is_array()) {
    server->utf8 = std::find(encodings.begin(), encodings.end(), Json("utf-8")) != encodings.end();
  }
  server->pullsDiagnostics = offered(capabilities, {"textDocument", "diagnostic"});
  server->refreshesDiagnostics = xal::json_access::flag(capabilities, {"workspace", "diagnostics", "refreshSupport"});
  server->hierarchicalSymbols =
      xal::json_access::flag(capabilities, {"textDocument", "documentSymbol", "hierarchicalDocumentSymbolSupport"});
  const Json& formats = xal::json_access::at(capabilities, {"textDocument", "hover", "contentFormat"});
  server->markdown = formats.is_array() && std::find(formats.begin(), formats.end(), Json("markdown")) != formats.end();
  const Json& folders = xal::json_access::at(params, {"workspaceFolders"});
  // rootUri is the older way to name the workspace and is read only when workspaceFolders is not
  // an array. Folders whose URI gives no path are left out.
  if (folders.is_array()) {
    for (const Json& folder : folders) {
      const std::string path = xal::uri::toPath(xal::json_access::text(folder, {"uri"}));
      if (!path.empty()) server->workspaceFolders.push_back(path);
    }
  } else if (const std::string root = xal::uri::toPath(xal::json_access::text(params, {"rootUri"})); !root.empty()) {
    server->workspaceFolders.push_back(root);
  }
  readSettings(server, xal::json_access::at(params, {"initializationOptions"}));
  // From here on a second initialize is refused and document notifications are heeded.
  server->phase = XAL_PHASE_RUNNING;
  respond(
      server, id,
      {{"capabilities", capabilitiesFor(*server)}, {"serverInfo", {{"name", "xaledit"}, {"version", XAL_VERSION}}}});
}

// After a document opened or changed: its group is brought up to date and what changed shown.
void changed(XalServer* server, const XalDocument& document) {
  // A translation belongs to no table group, so it is published on its own and no group is created
  // for it.
  if (xal::translation_documents::isTranslation(document)) return xal::translation_documents::publish(server, document);
  const std::string key = xal::workspace::groupKey(document);
  // The subscript creates the group on first use with an empty key, so the key is written each
  // time.
  server->groups[key].key = key;
  xal::features::publishGroup(server, key, &document);
  xal::translation_documents::publishOpen(server);  // the translations held against the table
}

void didOpen(XalServer* server, const Json& params) {
  XalDocument* document = xal::documents::open(&server->documents, xal::json_access::at(params, {"textDocument"}));
  if (document == nullptr) return;
  // Groups remember the count of openings at which they gathered their members; moving it shows
  // them that the set of open documents is different. lastOpened must be set along with it, as it
  // names the document behind the latest move.
  ++server->openings;
  server->lastOpened = document->uri;
  if (xal::translation_documents::isTranslation(*document)) server->openTranslations.insert(document->uri);
  // Runs before publishing, so that the encoding and the undecoded byte are already on the
  // document when its diagnostics are built.
  xal::table_encoding::note(server, document);
  changed(server, *document);
}

void didChange(XalServer* server, const Json& params) {
  XalDocument* document =
      xal::documents::find(&server->documents, xal::json_access::text(params, {"textDocument", "uri"}));
  const Json& changes = xal::json_access::at(params, {"contentChanges"});
  if (document == nullptr || !changes.is_array()) return;
  // The order matters: each change gives its positions in the text as the previous change left it.
  // The document is revised once, after the last of them.
  for (const Json& change : changes) xal::documents::change(document, change, server->utf8);
  xal::documents::revise(&server->documents, document);
  document->version =
      xal::json_access::count(params, {"textDocument", "version"}, static_cast<uint32_t>(document->version));
  changed(server, *document);
}

void didClose(XalServer* server, const Json& params) {
  const std::string uri = xal::json_access::text(params, {"textDocument", "uri"});
  XalDocument* document = xal::documents::find(&server->documents, uri);
  if (document == nullptr) return;
  // The key and forget both need the document, so they come before close. A group member may point
  // at the open document, and that pointer must not outlive it.
  const std::string key = xal::workspace::groupKey(*document);
  xal::workspace::forget(server, *document);
  xal::documents::close(&server->documents, uri);
  server->openTranslations.erase(uri);
  ++server->openings;
  // The last move was a closing, so no document may be named as the one that was opened.
  server->lastOpened.clear();
  // An empty list replaces what was published before, so the client stops showing findings for the
  // closed document. A client that pulls manages its own.
  if (!server->pullsDiagnostics) {
    server->outgoing.push_back({{"jsonrpc", "2.0"},
                                {"method", "textDocument/publishDiagnostics"},
                                {"params", {{"uri", uri}, {"diagnostics", Json::array()}}}});
  }
  xal::workspace::dropUnused(server);
  xal::features::publishGroup(server, key, nullptr);
}

// A table on disk changed, appeared or went (or was saved): every group may refer to it.
void filesChanged(XalServer* server, const Json& params) {
  // Serves two shapes of params: a save names one textDocument, a watched change lists several
  // under "changes". URIs that match no open document are passed over here, but every group is
  // still published again below.
  std::vector<std::string> uris{xal::json_access::text(params, {"textDocument", "uri"})};
  const Json& changes = xal::json_access::at(params, {"changes"});
  if (changes.is_array()) {
    for (const Json& change : changes) uris.push_back(xal::json_access::text(change, {"uri"}));
  }
  for (const std::string& uri : uris) {
    if (XalDocument* document = xal::documents::find(&server->documents, uri))
      xal::table_encoding::note(server, document);
  }
  xal::features::publishAll(server);
  xal::translation_documents::publishOpen(server);
}

void configurationChanged(XalServer* server, const Json& params) {
  readSettings(server, xal::json_access::at(params, {"settings"}));
  xal::features::publishAll(server);
}

using XalRequestHandler = Json (*)(XalServer*, const Json&);

struct XalRequestRoute {
  std::string_view method;
  XalRequestHandler handler;
};

// Searched from the top by exact method name. Handlers are called only with params that are an
// object, and what they return becomes the result.
constexpr XalRequestRoute kRequests[] = {
    {"textDocument/hover", xal::features::hover},
    {"textDocument/completion", xal::features::completion},
    {"textDocument/definition", xal::features::definition},
    {"textDocument/references", xal::features::references},
    {"textDocument/codeAction", xal::features::codeActions},
    {"workspace/executeCommand", xal::features::executeCommand},
    {"textDocument/semanticTokens/full", xal::features::semanticTokens},
    {"textDocument/inlayHint", xal::features::inlayHints},
    {"textDocument/documentSymbol", xal::features::documentSymbols},
    {"textDocument/diagnostic", xal::features::pullDiagnostics},
};

// Ids are compared as JSON text, so the number 1 and the string "1" stay distinct. The entry is
// removed when matched, so one cancellation stops one request.
bool takeCancelled(XalServer* server, const Json& id) {
  const std::string key = xal::json_access::dumped(id);
  const auto found = std::find(server->cancelled.begin(), server->cancelled.end(), key);
  if (found == server->cancelled.end()) return false;
  server->cancelled.erase(found);
  return true;
}

void request(XalServer* server, const Json& id, const std::string& method, const Json& params) {
  if (method == "initialize") {
    if (server->phase != XAL_PHASE_STARTING) return fail(server, id, XAL_RPC_INVALID_REQUEST, "initialize came twice");
    return initialize(server, id, params);
  }
  if (server->phase == XAL_PHASE_STARTING) return fail(server, id, XAL_RPC_NOT_INITIALIZED, "initialize first");
  if (server->phase == XAL_PHASE_SHUT_DOWN) {
    return fail(server, id, XAL_RPC_INVALID_REQUEST, "the server is shut down: only exit is expected");
  }
  if (takeCancelled(server, id)) return fail(server, id, XAL_RPC_REQUEST_CANCELLED, "cancelled");
  if (method == "shutdown") {
    server->phase = XAL_PHASE_SHUT_DOWN;
    // Kept apart from the phase because exit overwrites the phase, and exitStatus must still know
    // that a shutdown came.
    server->sawShutdown = true;
    return respond(server, id, nullptr);
  }
  // Asked before the table, so a method that is also in kRequests can be answered differently for
  // a translation.
  if (Json answer; xal::translation_documents::answers(*server, method, params, &answer)) {
    return respond(server, id, answer);
  }
  for (const XalRequestRoute& route : kRequests) {
    if (route.method != method) continue;
    if (!params.is_object()) return fail(server, id, XAL_RPC_INVALID_PARAMS, "params must be an object");
    // The handler runs before its response is queued, so any message it pushes itself goes out
    // ahead of the answer.
    return respond(server, id, route.handler(server, params));
  }
  fail(server, id, XAL_RPC_METHOD_NOT_FOUND, "no such method: " + method);
}

// Nothing here is answered, not even an unknown method, as JSON-RPC forbids replies to
// notifications. exit works in any phase; the rest is dropped unless the server is running.
void notification(XalServer* server, const std::string& method, const Json& params) {
  if (method == "exit") {
    server->phase = XAL_PHASE_EXITED;
    return;
  }
  if (server->phase != XAL_PHASE_RUNNING) return;
  if (method == "textDocument/didOpen") return didOpen(server, params);
  if (method == "textDocument/didChange") return didChange(server, params);
  if (method == "textDocument/didClose") return didClose(server, params);
  if (method == "workspace/didChangeWatchedFiles" || method == "textDocument/didSave") {
    return filesChanged(server, params);
  }
  if (method == "workspace/didChangeConfiguration") return configurationChanged(server, params);
  // Anything else ($/cancelRequest of a request already answered, $/setTrace, initialized) needs nothing.
}

}  // namespace

void receive(XalServer* server, const std::string& body) {
  // With exceptions turned off, bad input comes back as a discarded value instead of throwing.
  const Json message = Json::parse(body, nullptr, false);
  if (message.is_discarded()) return fail(server, nullptr, XAL_RPC_PARSE_ERROR, "the message is not JSON");
  if (!message.is_object()) return fail(server, nullptr, XAL_RPC_INVALID_REQUEST, "a message must be a JSON object");
  // These refer into message, which lives until the handlers return.
  const Json& id = xal::json_access::at(message, {"id"});
  const Json& method = xal::json_access::at(message, {"method"});
  const Json& params = xal::json_access::at(message, {"params"});
  // An absent id and a null id both make a notification. An id such as 1.5 or true is refused, and
  // the error carries a null id.
  const bool idValid = id.is_string() || id.is_number_integer();
  if (method.is_string()) {
    if (idValid) return request(server, id, method.get<std::string>(), params);
    if (id.is_null()) return notification(server, method.get<std::string>(), params);
    return fail(server, nullptr, XAL_RPC_INVALID_REQUEST, "an id must be a number or a string");
  }
  // A response to one of our requests (a refresh): nothing waits for it.
  if (!message.contains("result") && !message.contains("error")) {
    fail(server, idValid ? id : Json(nullptr), XAL_RPC_INVALID_REQUEST, "a message needs a method, or a result");
  }
}

void noteCancelled(XalServer* server, const Json& message) {
  if (xal::json_access::text(message, {"method"}) != "$/cancelRequest") return;
  // Accepts the same kinds of id as receive and stores them in the text form that takeCancelled
  // looks up.
  const Json& id = xal::json_access::at(message, {"params", "id"});
  if (id.is_string() || id.is_number_integer()) server->cancelled.push_back(xal::json_access::dumped(id));
}

int exitStatus(const XalServer& server) { return server.sawShutdown ? 0 : 1; }

}  // namespace xal::server
