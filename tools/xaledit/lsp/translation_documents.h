// A translation open in the editor (a .po file): what the translation check
// finds in it against the tables of its folder (or the folder above, where
// `xaledit translate extract` was run), shown as the document's diagnostics.
#pragma once

#include <string_view>

#include "tools/xaledit/lsp/json_access.h"
#include "tools/xaledit/lsp/server_state.h"

namespace xal::translation_documents {

// True for a document that is a PO file, by its name.
bool isTranslation(const XalDocument& document);

// The document's diagnostics: a malformed file's error, or each finding at its PO line.
xal::json_access::Json diagnosticsOf(const XalServer& server, const XalDocument& document);

// Sends them to the client.
void publish(XalServer* server, const XalDocument& document);

// Every open translation's diagnostics sent again: a table they are held against has changed.
void publishOpen(XalServer* server);

// A hover (the source entry's text and its limit) or a definition (the
// entry's text in its table) asked of a translation: true, with the answer,
// when the request is about one.
bool answers(const XalServer& server, std::string_view method, const xal::json_access::Json& params,
             xal::json_access::Json* answer);

}  // namespace xal::translation_documents
