// A table read back into a sheet by hearing its own compiler's parse: each
// entry a row, each field the cell of its column, its text as the parse
// found it between its start and its delimiter. Export has no grammar of its
// own: where the compiler reads a field, the sheet has a cell.
#include "tools/xaledit/sheet/mapping/table_rows.h"

#include <algorithm>

#include "core/field_reader.h"
#include "core/parse_events.h"
#include "core/parse_frame.h"
#include "tools/registry/table_registry.h"
#include "tools/xaledit/common/compiler_run.h"
#include "tools/xaledit/sheet/mapping/sheet_table.h"

namespace xal::sheet {

namespace {

constexpr std::string_view kSentinel = xal::field_reader::kSentinel;  // the closing line's first field

// The sheet being made from what the parse tells.
struct RowsHearing {
  XalParseListener listener;  // first: the parse knows only this
  std::string_view text;
  XalSheet* sheet = nullptr;
  uint32_t row = 0;         // the row of the entry being read; 0 before the first
  uint64_t entryStart = 0;  // where it starts in `text`
  bool ended = false;       // the parse reached the END OF FILE line
  bool cutShort = false;    // a field met the end of the input before its delimiter
  uint64_t stoppedAt = 0;   // where the parse stopped
};

void heardEntry(XalParseListener* self, uint64_t start) {
  auto* hearing = reinterpret_cast<RowsHearing*>(self);
  ++hearing->row;
  hearing->entryStart = start;
}

void heardField(XalParseListener* self, const XalFieldEvent& event) {
  auto* hearing = reinterpret_cast<RowsHearing*>(self);
  if (event.result == XAL_FIELD_ENDED) hearing->cutShort = true;
  if (event.result != XAL_FIELD_OK || event.end <= event.start || event.end > hearing->text.size()) return;
  // The field's bytes as they stand, up to the delimiter the parse took after them.
  const std::string_view field = hearing->text.substr(event.start, event.end - event.start - 1);
  if (field.empty()) return;
  XalCell cell;
  cell.row = hearing->row;
  cell.column = event.field;
  cell.text.assign(field);
  hearing->sheet->cells.push_back(std::move(cell));
}

void heardItem(XalParseListener*, const XalFieldEvent&) {}  // a list's cell is its whole field

void heardEnd(XalParseListener* self, uint8_t result, uint64_t at) {
  auto* hearing = reinterpret_cast<RowsHearing*>(self);
  hearing->ended = result == XAL_PARSE_OK;
  hearing->stoppedAt = at;
}

uint32_t lineAt(std::string_view text, size_t at) {
  return 1 + static_cast<uint32_t>(
                 std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(std::min(at, text.size())), '\n'));
}

// The table's bytes as its compiler reads them, up to its END OF FILE line
// (left out); `endLine` tells whether it has one.
std::string compilerText(std::string_view bytes, bool* endLine) {
  std::string text;
  text.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size() && bytes[at] != '\x1A'; ++at) {
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') continue;
    text.push_back(bytes[at]);
  }
  *endLine = false;
  for (size_t line = 0; line < text.size();) {  // the END OF FILE line: the first field of an entry
    const size_t end = text.find('\n', line);
    if (text.compare(line, kSentinel.size() + 1, std::string(kSentinel) + "\t") == 0) {
      text.resize(line);
      *endLine = true;
      break;
    }
    if (end == std::string::npos) break;
    line = end + 1;
  }
  return text;
}

}  // namespace

std::string asCompilerReads(std::string_view bytes) {
  bool endLine = false;
  return compilerText(bytes, &endLine) + std::string(kTableEnd);
}

bool tableToSheet(std::string_view bytes, XalTableKind kind, XalSheet* sheet, std::string* error) {
  const XalRegisteredTable* table = xal::registry::ofKind(kind);
  *sheet = XalSheet{};
  if (table == nullptr) {
    *error = "no compiler reads this kind of table";
    return false;
  }
  // The compiler reads the table as it stands: without an END OF FILE line
  // of its own, it meets the end of the input, not a converted table's end.
  bool endLine = false;
  std::string text = compilerText(bytes, &endLine);
  if (endLine) text += kTableEnd;
  const std::string_view file = xal::table_kind::sourceFileName(kind);
  sheet->name = std::string(file.substr(0, file.rfind('.')));
  uint32_t column = 0;
  for (const XalFieldDescription& field : table->description->fields) {
    sheet->cells.push_back(XalCell{0, column++, XAL_CELL_TEXT, std::string(field.name)});
  }
  RowsHearing hearing;
  hearing.listener = XalParseListener{heardEntry, heardField, heardItem, heardEnd, table->description};
  hearing.text = text;
  hearing.sheet = sheet;
  const std::string failure = xal::compiler_run::run(kind, "table", text, &hearing.listener).message;
  // A table without its END OF FILE line ends where its last entry does, as a sheet's does.
  if (hearing.ended || (hearing.cutShort && hearing.entryStart >= text.size())) return true;
  *error =
      "line " + std::to_string(lineAt(text, hearing.entryStart)) +
      (hearing.cutShort ? std::string(": the table ends inside this entry")
                        : ": its compiler stops reading in this entry" + (failure.empty() ? "" : " (" + failure + ")"));
  return false;
}

}  // namespace xal::sheet
