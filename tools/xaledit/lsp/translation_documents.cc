// The translation check of a PO document: the tables beside it (open
// documents as the editor holds them, else the files), the findings at the
// document's lines, the note in the message.
#include "tools/xaledit/lsp/translation_documents.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "tools/registry/table_registry.h"
#include "tools/xaledit/lsp/documents.h"
#include "tools/xaledit/translate/translated_tables.h"

namespace xal::translation_documents {

namespace {

using Json = xal::json_access::Json;

bool endsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The tables of `folder`: an open document of the table's name, else the file.
std::vector<XalTextSource> tablesIn(const XalServer& server, const std::filesystem::path& folder) {
  std::vector<XalTextSource> sources;
  for (const XalRegisteredTable& table : xal::registry::all()) {
    const std::filesystem::path path = folder / std::string(table.description->sourceFiles.front());
    XalTextSource source{path.string(), table.description->kind, nullptr, {}};
    for (const auto& [uri, document] : server.documents.byUri) {
      if (!document.path.empty() && std::filesystem::path(document.path) == path) {
        source.bytes = std::make_shared<const std::string>(document.text);
      }
    }
    std::error_code error;
    if (source.bytes != nullptr || std::filesystem::is_regular_file(path, error)) sources.push_back(std::move(source));
  }
  return sources;
}

// The tables a translation at `path` is held against: its folder's, else its parent folder's.
std::vector<XalTextSource> tablesFor(const XalServer& server, const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::vector<XalTextSource> sources = tablesIn(server, folder);
  if (sources.empty() && folder.has_parent_path()) sources = tablesIn(server, folder.parent_path());
  return sources;
}

Json rangeAt(const XalServer& server, const XalDocument& document, XalPoSpot spot) {
  const std::vector<size_t>& starts = document.lines.starts;
  const size_t line = spot.line == 0 || starts.empty() ? 0 : std::min<size_t>(spot.line - 1, starts.size() - 1);
  const size_t lineStart = starts.empty() ? 0 : starts[line];
  size_t lineEnd = line + 1 < starts.size() ? starts[line + 1] : document.text.size();
  while (lineEnd > lineStart && (document.text[lineEnd - 1] == '\n' || document.text[lineEnd - 1] == '\r')) --lineEnd;
  const size_t at = std::min(lineStart + (spot.column > 0 ? spot.column - 1 : 0), lineEnd);
  const XalTextPosition start = xal::positions::positionOf(document.text, document.lines, at, server.utf8);
  const XalTextPosition end = xal::positions::positionOf(document.text, document.lines, lineEnd, server.utf8);
  return {{"start", {{"line", start.line}, {"character", start.character}}},
          {"end", {{"line", end.line}, {"character", end.character}}}};
}

int severityOf(XalTranslationLevel level) {
  return level == XAL_TRANSLATION_ERROR ? 1 : level == XAL_TRANSLATION_WARNING ? 2 : 3;
}

}  // namespace

bool isTranslation(const XalDocument& document) {
  return endsWith(document.path.empty() ? document.uri : document.path, ".po");
}

Json diagnosticsOf(const XalServer& server, const XalDocument& document) {
  Json items = Json::array();
  XalTranslationRun run;
  XalPoError error;
  const std::string name = document.path.empty() ? document.uri : document.path;
  if (!xal::translated_tables::holdText(document.text, name, tablesFor(server, name), &run, &error)) {
    items.push_back({{"range", rangeAt(server, document, error.spot.line == 0 ? XalPoSpot{1, 1} : error.spot)},
                     {"severity", 1},
                     {"source", "xaledit"},
                     {"message", error.message}});
    return items;
  }
  for (const XalTranslationFinding& finding : run.check.findings) {
    if (finding.spot.line == 0) continue;  // it stands in a table: that table's own diagnostics
    std::string message = finding.message;
    if (!finding.note.empty()) message += "\n" + finding.noteWhere + ": " + finding.note;
    items.push_back({{"range", rangeAt(server, document, finding.spot)},
                     {"severity", severityOf(finding.level)},
                     {"code", finding.name},
                     {"source", "xaledit"},
                     {"message", message}});
  }
  return items;
}

void publish(XalServer* server, const XalDocument& document) {
  Json params = {{"uri", document.uri}, {"diagnostics", diagnosticsOf(*server, document)}};
  params["version"] = document.version;
  server->outgoing.push_back({{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", params}});
}

}  // namespace xal::translation_documents
