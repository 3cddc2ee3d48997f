// Opening, changing and closing documents.
#include "tools/xaledit/lsp/documents.h"

#include "tools/xaledit/lsp/uri.h"

namespace xal::documents {

XalTableKind kindOf(std::string_view languageId, std::string_view path) {
  // A file name that tells the kind wins: some clients send one language id for every table.
  const XalTableKind named = xal::table_kind::fromFileName(path);
  if (named != XAL_TABLE_UNKNOWN) return named;
  constexpr std::string_view kPrefix = "xal-";
  // An id shorter than the prefix is simply unequal to it, as substr stops at the end. After
  // "xal-", the rest of the id is the word looked up.
  if (languageId.substr(0, kPrefix.size()) != kPrefix) return XAL_TABLE_UNKNOWN;
  return xal::table_kind::fromWord(languageId.substr(kPrefix.size()));
}

XalDocument* find(XalDocuments* documents, const std::string& uri) {
  const auto found = documents->byUri.find(uri);
  return found == documents->byUri.end() ? nullptr : &found->second;
}

// Opening a URI that is already open overwrites its entry. An item without a URI is turned down
// with null.
XalDocument* open(XalDocuments* documents, const xal::json_access::Json& item) {
  const std::string uri = xal::json_access::text(item, {"uri"});
  if (uri.empty()) return nullptr;
  XalDocument& document = documents->byUri[uri];
  document.uri = uri;
  document.path = xal::uri::toPath(uri);
  // Where the URI yields no path, the URI itself is searched for a telling name.
  document.kind = kindOf(xal::json_access::text(item, {"languageId"}), document.path.empty() ? uri : document.path);
  document.version = xal::json_access::count(item, {"version"});
  document.text = xal::json_access::text(item, {"text"});
  document.lines = xal::positions::indexLines(document.text);
  revise(documents, &document);
  return &document;
}

// Pointers that find or open gave out for this URI are dead after this.
void close(XalDocuments* documents, const std::string& uri) { documents->byUri.erase(uri); }

// Applies one change and leaves the revision alone, so revise is up to the caller. Several changes
// must come in their order, as each range refers to the text the one before it left.
void change(XalDocument* document, const xal::json_access::Json& change, bool utf8) {
  const xal::json_access::Json& range = xal::json_access::at(change, {"range"});
  const xal::json_access::Json& text = xal::json_access::at(change, {"text"});
  if (!text.is_string()) return;
  if (!range.is_object()) {
    document->text = text.get<std::string>();
    document->lines = xal::positions::indexLines(document->text);
  } else {
    const auto positionAt = [&](std::string_view end) {
      XalTextPosition position;
      position.line = xal::json_access::count(range, {end, "line"});
      position.character = xal::json_access::count(range, {end, "character"});
      return xal::positions::offsetOf(document->text, document->lines, position, utf8);
    };
    size_t start = positionAt("start");
    size_t stop = positionAt("end");
    // With the ends reversed, stop - start would wrap around to a huge count and replace would
    // erase the rest of the text.
    if (stop < start) std::swap(start, stop);
    const std::string& inserted = text.get_ref<const std::string&>();
    document->text.replace(start, stop - start, inserted);
    // The line index still describes the old text here, so it is told what was cut and what came
    // in: 4 bytes replaced by 5 at offset 10 pass 10, 4 and 5.
    xal::positions::reindex(&document->lines, document->text, start, stop - start, inserted.size());
  }
}

// The counter is shared by all documents, so a document closed and opened again gets a new number
// instead of starting over.
void revise(XalDocuments* documents, XalDocument* document) { document->revision = ++documents->revisions; }

}  // namespace xal::documents
