// The encoding a table is saved in on disk, told to the client so that an
// editor that read the file as UTF-8 when it is not can say so before a save
// writes U+FFFD over the bytes it could not read.
//
// The server sends, after a document that is a file opens and whenever the
// file's encoding on disk is seen to change (a save, a watched change):
//   method "xaledit/tableEncoding", params {"uri": URI, "encoding": E}
// where E is "utf8", "utf8bom", "utf16le", "utf16be" or "windows1252" (the
// names VS Code gives these encodings). A file that is not UTF-8 whose open
// text holds U+FFFD (the editor decoded it as UTF-8) also gets an
// `invalid-utf8` warning at the first U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "tools/xaledit/lsp/server_state.h"

namespace xal::table_encoding {

// "utf8bom", "utf16le" or "utf16be" by the byte order mark, else "utf8" when
// the bytes are well-formed UTF-8, else "windows1252".
std::string_view encodingOf(std::string_view bytes);

// Reads the document's file and tells the client its encoding when it is
// new or changed.
void note(XalServer* server, XalDocument* document);

// The warning of a document whose file the editor decoded as UTF-8 though it
// is not: appended to `items` (LSP diagnostics) when it applies.
void addWarning(const XalServer& server, const XalDocument& document, xal::json_access::Json* items);

}  // namespace xal::table_encoding
