// Opening, changing and closing documents.
#include "lsp/documents.h"

#include "lsp/uri.h"

namespace xal::documents {

XalTableKind kindOf(std::string_view languageId, std::string_view path) {
  constexpr std::string_view kPrefix = "xal-";
  if (languageId.substr(0, kPrefix.size()) == kPrefix) {
    const XalTableKind kind = xal::kinds::fromWord(languageId.substr(kPrefix.size()));
    if (kind != XAL_TABLE_UNKNOWN) return kind;
  }
  return xal::kinds::fromFileName(path);
}

XalDocument* find(XalDocuments* documents, const std::string& uri) {
  const auto found = documents->byUri.find(uri);
  return found == documents->byUri.end() ? nullptr : &found->second;
}

XalDocument* open(XalDocuments* documents, const xal::json::Json& item) {
  const std::string uri = xal::json::text(item, {"uri"});
  if (uri.empty()) return nullptr;
  XalDocument& document = documents->byUri[uri];
  document.uri = uri;
  document.path = xal::uri::toPath(uri);
  document.kind = kindOf(xal::json::text(item, {"languageId"}), document.path.empty() ? uri : document.path);
  document.version = xal::json::count(item, {"version"});
  document.text = xal::json::text(item, {"text"});
  document.lines = xal::positions::indexLines(document.text);
  return &document;
}

void close(XalDocuments* documents, const std::string& uri) { documents->byUri.erase(uri); }

void change(XalDocument* document, const xal::json::Json& change, bool utf8) {
  const xal::json::Json& range = xal::json::at(change, {"range"});
  const xal::json::Json& text = xal::json::at(change, {"text"});
  if (!text.is_string()) return;
  if (!range.is_object()) {
    document->text = text.get<std::string>();
  } else {
    const auto positionAt = [&](std::string_view end) {
      XalTextPosition position;
      position.line = xal::json::count(range, {end, "line"});
      position.character = xal::json::count(range, {end, "character"});
      return xal::positions::offsetOf(document->text, document->lines, position, utf8);
    };
    size_t start = positionAt("start");
    size_t stop = positionAt("end");
    if (stop < start) std::swap(start, stop);
    document->text.replace(start, stop - start, text.get_ref<const std::string&>());
  }
  document->lines = xal::positions::indexLines(document->text);
}

}  // namespace xal::documents
