// The texts of a table heard from its compiler's parse: the listener keeps
// the entry's identifier, its first reference and its translatable fields,
// and hands them on once the entry's last field is read.
#include "tools/xaledit/translate/table_texts.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "core/parse_events.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/common/compiler_run.h"
#include "tools/xaledit/platform/file_view.h"
#include "tools/xaledit/translate/translation_key.h"

namespace {

struct XalTextHearing {
  XalParseListener listener;  // first: the parse knows only this
  XalTextTable* table = nullptr;
  std::vector<XalTableText> entryTexts;  // of the entry being read
  uint32_t identifier = 0;
  bool hasSpeaker = false;
  uint32_t speaker = 0;
};

}  // namespace

namespace xal::table_texts {

namespace {

XalTextHearing* hearingOf(XalParseListener* self) { return reinterpret_cast<XalTextHearing*>(self); }

void heardEntry(XalParseListener* self, uint64_t) {
  XalTextHearing* hearing = hearingOf(self);
  hearing->entryTexts.clear();
  hearing->identifier = 0;
  hearing->hasSpeaker = false;
  hearing->speaker = 0;
}

// The raw end of a text: before its delimiter, and before the carriage return of a CR LF line end.
uint64_t textEnd(std::string_view bytes, const XalFieldEvent& event) {
  uint64_t end = event.end > event.start ? event.end - 1 : event.start;
  if (event.delimiter == '\n' && end > event.start && end <= bytes.size() && bytes[end - 1] == '\r') --end;
  return end;
}

// The text of a field: where the compiler read it in place, or handed on
// the very bytes the table has where it starts, a view of the table's
// bytes; else a copy the table keeps.
std::string_view viewOf(XalTextTable* table, const XalFieldEvent& event) {
  const std::string_view bytes = table->bytes;
  const std::string_view text(event.text, event.length);
  const std::less_equal<const char*> before;
  if (before(bytes.data(), event.text) && before(event.text + event.length, bytes.data() + bytes.size())) return text;
  if (event.start <= bytes.size() && bytes.substr(event.start, text.size()) == text) {
    return bytes.substr(event.start, text.size());
  }
  return table->keptTexts.emplace_back(text);
}

void keepEntry(XalTextHearing* hearing) {
  for (XalTableText& text : hearing->entryTexts) {
    text.identifier = hearing->identifier;
    text.hasSpeaker = hearing->hasSpeaker;
    text.speaker = hearing->speaker;
    text.key = xal::translation_key::of(*hearing->table->description, text.identifier, text.field);
    hearing->table->texts.push_back(std::move(text));
  }
  hearing->entryTexts.clear();
}

void heardField(XalParseListener* self, const XalFieldEvent& event) {
  XalTextHearing* hearing = hearingOf(self);
  const XalTableDescription& table = *hearing->table->description;
  if (event.result != XAL_FIELD_OK || event.field >= table.fields.size()) return;
  const XalFieldDescription& field = table.fields[event.field];
  switch (event.role) {
    case XAL_ROLE_IDENTIFIER:
    case XAL_ROLE_NUMBERED_IDENTIFIER:
      hearing->identifier = event.value;
      break;
    case XAL_ROLE_CLASS_NUMBER:
      hearing->identifier = table.classBits + event.value;
      break;
    case XAL_ROLE_SEQUENCE_NUMBER:
      hearing->identifier += event.value;
      break;
    case XAL_ROLE_REFERENCE:
      if (!hearing->hasSpeaker) {
        hearing->hasSpeaker = true;
        hearing->speaker = event.value;
      }
      break;
    default:
      break;
  }
  if (field.translatable && event.length > 0) {
    XalTableText text;
    text.text = viewOf(hearing->table, event);
    text.start = event.start;
    text.end = textEnd(hearing->table->bytes, event);
    text.field = event.field;
    hearing->entryTexts.push_back(std::move(text));
  }
  if (event.field + 1u == table.fields.size()) keepEntry(hearing);
}

void heardItem(XalParseListener*, const XalFieldEvent&) {}

void heardEnd(XalParseListener* self, uint8_t result, uint64_t) {
  hearingOf(self)->table->parsed = result == XAL_PARSE_OK;
}

// A table's file, mapped for as long as its texts are looked at.
struct MappedTable {
  XalFileView view;
  MappedTable() = default;
  MappedTable(const MappedTable&) = delete;
  MappedTable& operator=(const MappedTable&) = delete;
  ~MappedTable() { xal::file_view::close(&view); }
};

// Maps the table's file, as the check reads it: a folder, a pipe or a device is refused, not waited on.
bool mapWhole(const std::string& path, XalTextTable* table) {
  auto mapped = std::make_shared<MappedTable>();
  std::string error;
  const XalFileResult result = xal::file_view::open(&mapped->view, path.c_str(), &error);
  if (result != XAL_FILE_OK) {
    table->why = result == XAL_FILE_FAILED ? "cannot open it" : error;
    return false;
  }
  table->bytes = xal::file_view::bytes(mapped->view);
  table->holder = std::move(mapped);
  return true;
}

// Each text's line and column, in one pass over the bytes from line end to line end.
void placeTexts(XalTextTable* table) {
  const std::string_view bytes = table->bytes;
  uint64_t line = 1;
  uint64_t lineStart = 0;
  for (XalTableText& text : table->texts) {
    const uint64_t until = std::min<uint64_t>(text.start, bytes.size());
    for (size_t at = bytes.find('\n', lineStart); at != std::string_view::npos && at < until;
         at = bytes.find('\n', at + 1)) {
      ++line;
      lineStart = at + 1;
    }
    text.line = line;
    text.column = text.start - lineStart + 1;
  }
}

}  // namespace

XalTextTable collect(const XalTextSource& source) {
  XalTextTable table;
  table.source = source;
  const XalRegisteredTable* registered = xal::registry::ofKind(source.kind);
  if (registered == nullptr) {
    table.why = "no table of this kind";
    return table;
  }
  table.description = registered->description;
  if (source.bytes != nullptr) {
    table.bytes = *source.bytes;
    table.holder = source.bytes;
  } else if (!mapWhole(source.name, &table)) {
    return table;
  }
  table.readable = true;
  XalTextHearing hearing;
  hearing.listener = XalParseListener{heardEntry, heardField, heardItem, heardEnd, table.description, false};
  hearing.table = &table;
  // The compiler's parse as the check runs it: its records dropped as they complete.
  xal::compiler_run::run(source.kind, source.name.c_str(), table.bytes, &hearing.listener);
  placeTexts(&table);
  return table;
}

namespace {

// The cell that holds a text of a sheet's table ("game.ods:talk!E12"); empty for a table that is its own file.
std::string cellOf(const XalTextTable& table, const XalTableText& text) {
  if (!table.source.spots) return {};
  const XalSpotName spot = table.source.spots(text.start);
  return spot.place.empty() ? spot.file : spot.file + ":" + spot.place;
}

}  // namespace

std::string placeOf(const XalTextTable& table, const XalTableText& text) {
  const std::string cell = cellOf(table, text);
  return cell.empty() ? table.source.name + ":" + std::to_string(text.line) : cell;
}

std::string spotOf(const XalTextTable& table, const XalTableText& text) {
  const std::string cell = cellOf(table, text);
  if (!cell.empty()) return cell;
  return table.source.name + ":" + std::to_string(text.line) + ":" + std::to_string(text.column);
}

XalTextIndex indexOf(const std::vector<XalTextTable>& tables) {
  XalTextIndex index;
  size_t texts = 0;
  for (const XalTextTable& table : tables) texts += table.texts.size();
  index.byKey.reserve(texts);
  for (size_t t = 0; t < tables.size(); ++t) {
    for (size_t i = 0; i < tables[t].texts.size(); ++i) {
      const auto [first, isNew] = index.byKey.emplace(tables[t].texts[i].key, XalTextAt{t, i});
      if (!isNew) index.duplicates.push_back(XalDuplicateKey{t, i, first->second.table, first->second.text});
    }
  }
  return index;
}

std::vector<XalDuplicateKey> duplicateKeys(const std::vector<XalTextTable>& tables) {
  return indexOf(tables).duplicates;
}

}  // namespace xal::table_texts
