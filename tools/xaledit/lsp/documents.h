// The documents the editor has open: their bytes as the editor holds them,
// which count instead of the files on disk while they are open.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tools/xaledit/common/table_kind.h"
#include "tools/xaledit/lsp/json_access.h"
#include "tools/xaledit/lsp/positions.h"

struct XalDocument {
  std::string uri;
  std::string path;  // empty for a URI that is no file
  XalTableKind kind = XAL_TABLE_UNKNOWN;
  int64_t version = 0;
  uint64_t revision = 0;  // moves with every change of the text, unique among the server's documents
  std::string text;
  XalLineIndex lines;
  std::string diskEncoding;         // of its file, as last told to the client ("utf8" ...); empty: not known
  unsigned char undecodedByte = 0;  // the first byte of its file that starts no UTF-8 character, 0: none
};

struct XalDocuments {
  std::map<std::string, XalDocument> byUri;
  uint64_t revisions = 0;  // the last revision given
};

namespace xal::documents {

// The kind a file name gives, else the one a language id names ("xal-talk" ...).
XalTableKind kindOf(std::string_view languageId, std::string_view path);

XalDocument* find(XalDocuments* documents, const std::string& uri);
XalDocument* open(XalDocuments* documents, const xal::json_access::Json& item);
void close(XalDocuments* documents, const std::string& uri);

// Applies one content change: a whole new text, or a range replaced; the
// line index follows.
void change(XalDocument* document, const xal::json_access::Json& change, bool utf8);

// Gives the document a new revision once its changes are applied.
void revise(XalDocuments* documents, XalDocument* document);

}  // namespace xal::documents
