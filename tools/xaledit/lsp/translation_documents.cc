// The translation check of a PO document: the tables beside it (open
// documents as the editor holds them, else the files), the findings at the
// document's lines, the note in the message.
#include "tools/xaledit/lsp/translation_documents.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "tools/registry/table_registry.h"
#include "tools/xaledit/lsp/documents.h"
#include "tools/xaledit/lsp/uri.h"
#include "tools/xaledit/translate/translated_tables.h"
#include "tools/xaledit/translate/translation_key.h"

namespace xal::translation_documents {

namespace {

using Json = xal::json_access::Json;

// The size test comes first so that the subtraction cannot wrap on a text shorter than the ending.
// The comparison is by exact bytes, so "talk.PO" does not end in ".po".
bool endsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The tables of `folder`: an open document of the table's name, else the file.
std::vector<XalTextSource> tablesIn(const XalServer& server, const std::filesystem::path& folder) {
  // Sources come out in the registry's order, which is also the order in which `answers` later
  // searches the tables for a key.
  std::vector<XalTextSource> sources;
  for (const XalRegisteredTable& table : xal::registry::all()) {
    // A table is looked for under the first of its source file names only.
    const std::filesystem::path path = folder / std::string(table.description->sourceFiles.front());
    XalTextSource source{path.string(), table.description->kind, nullptr, {}};
    for (const auto& [uri, document] : server.documents.byUri) {
      // Comparing as filesystem paths makes the separators between parts irrelevant. A document
      // without a path can stand for no file in the folder and is passed over.
      if (!document.path.empty() && std::filesystem::path(document.path) == path) {
        // The source owns a copy of the text, so it stays valid apart from the document. Bytes
        // left null mark a table that is to come from its file.
        source.bytes = std::make_shared<const std::string>(document.text);
      }
    }
    // The error_code overload makes a missing or unreachable file count as absent instead of
    // throwing out of the request.
    std::error_code error;
    if (source.bytes != nullptr || std::filesystem::is_regular_file(path, error)) sources.push_back(std::move(source));
  }
  return sources;
}

// The tables a translation at `path` is held against: its folder's, else its parent folder's.
std::vector<XalTextSource> tablesFor(const XalServer& server, const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::vector<XalTextSource> sources = tablesIn(server, folder);
  // The parent is tried only when the folder yields no table at all: a single table beside the
  // translation is enough to keep the parent's out, and the two folders are not mixed.
  if (sources.empty() && folder.has_parent_path()) sources = tablesIn(server, folder.parent_path());
  return sources;
}

// Turns a spot, whose line and column count from 1, into a range from that column to the end of
// its line. With line starts {0, 10, 20} and a text of 30 bytes without a final line break, spot
// {3, 5} gives line index 2, start 20 + 4 = 24 and end 30.
Json rangeAt(const XalServer& server, const XalDocument& document, XalPoSpot spot) {
  const std::vector<size_t>& starts = document.lines.starts;
  const size_t line = spot.line == 0 || starts.empty() ? 0 : std::min<size_t>(spot.line - 1, starts.size() - 1);
  const size_t lineStart = starts.empty() ? 0 : starts[line];
  // The end begins at the next line's start, or the text's end for the last line, and then steps
  // back over the line break so that the range stays on one line.
  size_t lineEnd = line + 1 < starts.size() ? starts[line + 1] : document.text.size();
  while (lineEnd > lineStart && (document.text[lineEnd - 1] == '\n' || document.text[lineEnd - 1] == '\r')) --lineEnd;
  // The column is taken as a byte count. One beyond the line is held at its end, which gives an
  // empty range there.
  const size_t at = std::min(lineStart + (spot.column > 0 ? spot.column - 1 : 0), lineEnd);
  // The client counts characters in the encoding agreed with the server, so byte offsets are
  // converted before they go out.
  const XalTextPosition start = xal::positions::positionOf(document.text, document.lines, at, server.utf8);
  const XalTextPosition end = xal::positions::positionOf(document.text, document.lines, lineEnd, server.utf8);
  return {{"start", {{"line", start.line}, {"character", start.character}}},
          {"end", {{"line", end.line}, {"character", end.character}}}};
}

// The numbers are the protocol's severities: 1 error, 2 warning, 3 information.
int severityOf(XalTranslationLevel level) {
  return level == XAL_TRANSLATION_ERROR ? 1 : level == XAL_TRANSLATION_WARNING ? 2 : 3;
}

// The last line of a message: its translation's last piece.
uint64_t lastLineOf(const XalPoMessage& message) {
  // Without pieces, the translation's own line is used if it is known, else the line the message
  // starts on, so the span in `messageAtLine` covers at least one line.
  if (!message.translationPieces.empty()) return message.translationPieces.back().spot.line;
  return message.translationAt.line != 0 ? message.translationAt.line : message.at.line;
}

// The message of the catalog that line `line` is part of, or null.
const XalPoMessage* messageAtLine(const XalPoCatalog& catalog, uint64_t line) {
  for (const XalPoMessage& message : catalog.messages) {
    // Both ends are inclusive and count from 1. Obsolete messages are skipped, and a line between
    // two messages belongs to none.
    if (!message.obsolete && message.at.line <= line && line <= lastLineOf(message)) return &message;
  }
  return nullptr;
}

// The range of a text in its table, as the client counts characters.
Json rangeInTable(const XalServer& server, const XalTextTable& table, const XalTableText& text) {
  const std::string_view bytes = table.bytes;
  // The lines are indexed here from the bytes the check used, because `text.start` and `text.end`
  // are offsets into those same bytes.
  const XalLineIndex lines = xal::positions::indexLines(bytes);
  const XalTextPosition start = xal::positions::positionOf(bytes, lines, text.start, server.utf8);
  const XalTextPosition end = xal::positions::positionOf(bytes, lines, text.end, server.utf8);
  return {{"start", {{"line", start.line}, {"character", start.character}}},
          {"end", {{"line", end.line}, {"character", end.character}}}};
}

}  // namespace

// The return value says whether the request is about a translation, not whether something was
// found. False leaves `*answer` untouched; true with a null answer means there is nothing to show
// at that place.
bool answers(const XalServer& server, std::string_view method, const Json& params, Json* answer) {
  if (method != "textDocument/hover" && method != "textDocument/definition") return false;
  const auto found = server.documents.byUri.find(xal::json_access::text(params, {"textDocument", "uri"}));
  if (found == server.documents.byUri.end() || !isTranslation(found->second)) return false;
  const XalDocument& document = found->second;
  *answer = nullptr;
  const XalTextPosition position{xal::json_access::count(params, {"position", "line"}),
                                 xal::json_access::count(params, {"position", "character"})};
  const size_t offset = xal::positions::offsetOf(document.text, document.lines, position, server.utf8);
  const auto& starts = document.lines.starts;
  // Counting the line starts at or before the offset gives a line number from 1, as the catalog
  // counts. With starts {0, 12, 30} and offset 12, two starts qualify, so the line is 2.
  const uint64_t line = static_cast<uint64_t>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin());
  // The catalog and tables are built anew for each request and live in `run`; `message` below
  // points into it and must not outlast it.
  XalTranslationRun run;
  XalPoError error;
  const std::string name = document.path.empty() ? document.uri : document.path;
  // A document that cannot be held against its tables gets the null answer here; the error itself
  // is shown by `diagnosticsOf`.
  if (!xal::translated_tables::holdText(document.text, name, tablesFor(server, name), &run, &error)) return true;
  const XalPoMessage* message = messageAtLine(run.catalog, line);
  // The context carries the key that links a message to its table text, so a message without one
  // cannot be traced to a source.
  if (message == nullptr || !message->hasContext) return true;
  for (const XalTextTable& table : run.tables) {
    for (const XalTableText& text : table.texts) {
      // The first text with the key ends the search, in either kind of request.
      if (text.key != message->context) continue;
      if (method == "textDocument/definition") {
        *answer = {{"uri", xal::uri::fromPath(table.source.name)}, {"range", rangeInTable(server, table, text)}};
        return true;
      }
      // `text.field` is an index into the fields of this table's description, so the two must come
      // from the same table.
      const XalFieldDescription& field = table.description->fields[text.field];
      // The length shown is that of the translation in the PO document, in bytes rather than
      // characters, so accented letters in UTF-8 count more than once.
      const std::string words = text.key + "\n\nsource text (" + xal::table_texts::spotOf(table, text) + "):\n" +
                                std::string(text.text) + "\n\n" + xal::translation_key::limitOf(field) +
                                "; the translation is " + std::to_string(message->translation.size()) + " bytes";
      *answer = {{"contents", {{"kind", "plaintext"}, {"value", words}}}};
      return true;
    }
  }
  return true;
}

bool isTranslation(const XalDocument& document) {
  // A document without a path is judged by its URI, so an unsaved one can also count as a
  // translation.
  return endsWith(document.path.empty() ? document.uri : document.path, ".po");
}

Json diagnosticsOf(const XalServer& server, const XalDocument& document) {
  // Starting from an explicit array makes a document without findings yield an empty list rather
  // than null.
  Json items = Json::array();
  XalTranslationRun run;
  XalPoError error;
  const std::string name = document.path.empty() ? document.uri : document.path;
  if (!xal::translated_tables::holdText(document.text, name, tablesFor(server, name), &run, &error)) {
    // A failed run gives this one diagnostic and no findings. An error without a line is shown at
    // the document's first character.
    items.push_back({{"range", rangeAt(server, document, error.spot.line == 0 ? XalPoSpot{1, 1} : error.spot)},
                     {"severity", 1},
                     {"source", "xaledit"},
                     {"message", error.message}});
    return items;
  }
  for (const XalTranslationFinding& finding : run.check.findings) {
    if (finding.spot.line == 0) continue;  // it stands in a table: that table's own diagnostics
    std::string message = finding.message;
    // The note is folded into the message text on a line of its own, led by the place it refers
    // to.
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
  // The client replaces all it showed for this URI with the new list, so an empty list must be
  // sent too: it clears findings that no longer hold.
  Json params = {{"uri", document.uri}, {"diagnostics", diagnosticsOf(*server, document)}};
  // The version tells the client which state of the text the ranges were worked out for.
  params["version"] = document.version;
  // The message is only queued here, behind those already in `outgoing`.
  server->outgoing.push_back({{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", params}});
}

void publishOpen(XalServer* server) {
  // The translations are looked up by their own list: a keystroke does not walk every open document.
  for (const std::string& uri : server->openTranslations) {
    // A listed URI for which no document is found is skipped.
    if (const XalDocument* document = xal::documents::find(&server->documents, uri)) publish(server, *document);
  }
}

}  // namespace xal::translation_documents
