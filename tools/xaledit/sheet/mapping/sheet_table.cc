// A sheet's rows become source lines one to one: each mapped cell is one
// field, with the delimiter its field ends at. The compilers read fields up to
// delimiters, so a cell whose text would move a delimiter is refused at the
// cell rather than written into a table that would read differently. Cells
// come one at a time in the sheet's order; only the row being read is kept.
#include "tools/xaledit/sheet/mapping/sheet_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/field_reader.h"
#include "core/identifier.h"
#include "tools/xaledit/sheet/mapping/table_columns.h"

namespace xal::sheet {

namespace {

constexpr std::string_view kSentinel = xal::field_reader::kSentinel;  // the closing line's first field
constexpr size_t kUnmapped = std::string_view::npos;

void say(XalTableConversion* conversion, XalSheetLevel level, uint32_t row, uint32_t column, std::string text) {
  conversion->table->messages.push_back(XalSheetMessage{level, row, column, std::move(text)});
  if (level == XAL_SHEET_ERROR) ++conversion->table->errors;
}

size_t fieldOfColumn(const XalColumnMap& map, uint32_t column) {
  return column < map.fieldOf.size() ? map.fieldOf[column] : kUnmapped;
}

// A first row is a header when at least half its cells, and one at least, name fields.
bool isHeader(const std::vector<XalCell>& row, const std::vector<XalSheetField>& fields) {
  size_t named = 0;
  for (const XalCell& cell : row) {
    if (cell.type == XAL_CELL_TEXT && xal::table_columns::fieldNamed(fields, cell.text) != kUnmapped) ++named;
  }
  return named > 0 && named * 2 >= row.size();
}

std::string columnList(const std::vector<uint32_t>& columns) {
  std::string list;
  for (const uint32_t column : columns) {
    if (!list.empty()) list += ", ";
    std::string name = cellName(0, column);
    list += name.substr(0, name.find_first_of("0123456789"));
  }
  return list;
}

XalSheetMessage leftOutNote(const XalTableConversion& conversion, const std::vector<uint32_t>& columns, uint32_t row) {
  const bool one = columns.size() == 1;
  return XalSheetMessage{XAL_SHEET_NOTE, row, columns.front(),
                         std::string(one ? "column " : "columns ") + columnList(columns) + (one ? " is" : " are") +
                             " not part of the " + std::string(xal::table_kind::word(conversion.table->kind)) +
                             " table and " + (one ? "is" : "are") + " left out"};
}

void mapByHeader(XalTableConversion* conversion, const std::vector<XalCell>& header) {
  XalColumnMap& map = conversion->map;
  map.fieldOf.assign(header.back().column + 1, kUnmapped);
  map.columnOf.assign(conversion->fields.size(), UINT32_MAX);
  std::vector<uint32_t> leftOut;
  for (const XalCell& cell : header) {
    const size_t field =
        cell.type == XAL_CELL_TEXT ? xal::table_columns::fieldNamed(conversion->fields, cell.text) : kUnmapped;
    if (field == kUnmapped) {
      leftOut.push_back(cell.column);
    } else if (map.columnOf[field] != UINT32_MAX) {
      say(conversion, XAL_SHEET_ERROR, cell.row, cell.column,
          "a second column for the " + std::string(conversion->fields[field].name) + " (the first is " +
              columnList({map.columnOf[field]}) + ")");
    } else {
      map.columnOf[field] = cell.column;
      map.fieldOf[cell.column] = field;
    }
  }
  for (size_t field = 0; field < conversion->fields.size(); ++field) {
    if (map.columnOf[field] == UINT32_MAX && conversion->fields[field].shape != XAL_FIELD_SEQUENCE) {
      say(conversion, XAL_SHEET_ERROR, header.front().row, header.front().column,
          "the header row has no column for the " + std::string(conversion->fields[field].name));
    }
  }
  if (!leftOut.empty()) {
    conversion->table->messages.push_back(leftOutNote(*conversion, leftOut, header.front().row));
  }
}

// Without a header the columns are the fields in their order; the columns
// past them are named in one note at the end, put first.
void mapByPosition(XalTableConversion* conversion) {
  XalColumnMap& map = conversion->map;
  map.byPosition = true;
  map.fieldOf.clear();
  map.columnOf.assign(conversion->fields.size(), UINT32_MAX);
  for (size_t field = 0; field < conversion->fields.size(); ++field) {
    map.fieldOf.push_back(field);
    map.columnOf[field] = static_cast<uint32_t>(field);
  }
}

// A number cell's integer; false when it holds a fraction or is out of range.
bool integerText(const std::string& stored, std::string* out) {
  double value = 0;
  const auto [end, status] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
  if (status != std::errc() || end != stored.data() + stored.size() || !std::isfinite(value)) return false;
  if (value != std::trunc(value) || std::fabs(value) >= 9.2e18) return false;
  *out = std::to_string(static_cast<long long>(value));
  return true;
}

// "1,234" and "007" show the whole number 1234 and 7; "50%" and "(5)" show none.
bool showsAsWhole(std::string_view shown, const std::string& whole) {
  while (!shown.empty() && shown.front() == ' ') shown.remove_prefix(1);
  while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
  std::string digits;
  for (size_t at = 0; at < shown.size(); ++at) {
    const char c = shown[at];
    if (c == ',' && at > 0 && at + 1 < shown.size()) continue;
    if (!(c >= '0' && c <= '9') && !(c == '-' && at == 0)) return false;
    digits.push_back(c);
  }
  const bool minus = !digits.empty() && digits.front() == '-';
  size_t first = minus ? 1 : 0;
  while (first + 1 < digits.size() && digits[first] == '0') ++first;
  return (minus ? "-" : "") + digits.substr(first) == whole;
}

// A number cell in a field of words takes the text it shows; in a field of
// numbers and keywords, the whole number it holds when that is what it shows.
// Whatever else it shows is refused, naming what the designer sees.
bool numberText(XalTableConversion* conversion, const XalCell& cell, const XalSheetField& field, std::string* text) {
  const std::string name(field.name);
  std::string whole;
  const bool isWhole = integerText(cell.text, &whole);
  const bool exact = cell.shownAs == XAL_SHOWN_EXACT;
  if (field.words && exact) {
    *text = cell.shown;
    return true;
  }
  if (isWhole && !cell.date && (!exact || showsAsWhole(cell.shown, whole))) {
    *text = whole;
    return true;
  }
  std::string why;
  if (cell.date && !exact) {
    why = "the " + name + " shows a date or time in the machine's own form (" + cell.shown + ", the number " +
          cell.text + " in the file): give the cell a date format of its own, or type the text as it should stand";
  } else if (cell.date) {
    why = "the " + name + " shows the date or time " + cell.shown + " (the number " + cell.text +
          " in the file), which is no number or keyword: type what the table should hold";
  } else if (exact) {
    why = "the " + name + " shows " + cell.shown + " (the number " + cell.text +
          " in the file), which is no whole number: type the number as the table should hold it";
  } else if (field.words) {
    why = "the " + name + " holds the number " + cell.text +
          " in a format whose digits depend on the spreadsheet (the general one, or a column's width): give the "
          "cell a format with fixed decimals (0.0), or type it as text";
  } else {
    why = "the number " + cell.text + " in the " + name + " is not an integer: a table holds whole numbers only";
  }
  say(conversion, XAL_SHEET_ERROR, cell.row, cell.column, why);
  return false;
}

// The cell's text as its field takes it, the cell's own where it stands as
// it is, else made in `scratch`; false (with the error said) when it cannot.
bool cellText(XalTableConversion* conversion, const XalCell& cell, const XalSheetField& sheetField,
              std::string* scratch, std::string_view* text) {
  const std::string_view field = sheetField.name;
  switch (cell.type) {
    case XAL_CELL_NO_VALUE:
      say(conversion, XAL_SHEET_ERROR, cell.row, cell.column,
          "a formula without its computed value in the " + std::string(field) +
              ": open the workbook in its spreadsheet program and save it again, or type the value");
      return false;
    case XAL_CELL_ERROR:
      say(conversion, XAL_SHEET_ERROR, cell.row, cell.column,
          "the formula in the " + std::string(field) + " gives the error " + cell.text);
      return false;
    case XAL_CELL_NUMBER:
      if (!numberText(conversion, cell, sheetField, scratch)) return false;
      *text = *scratch;
      return true;
    case XAL_CELL_TEXT:
      break;
  }
  if (cell.text.find('\r') == std::string::npos) {
    *text = cell.text;
    return true;
  }
  scratch->clear();
  for (size_t at = 0; at < cell.text.size(); ++at) {
    // A carriage return before a line feed is dropped, as the compilers read it.
    if (cell.text[at] == '\r' && at + 1 < cell.text.size() && cell.text[at + 1] == '\n') continue;
    scratch->push_back(cell.text[at]);
  }
  *text = *scratch;
  return true;
}

bool endsLine(XalFieldShape shape) { return shape == XAL_FIELD_LONG_LINE || shape == XAL_FIELD_LIST_LINE; }
bool isList(XalFieldShape shape) { return shape == XAL_FIELD_LIST_TAB || shape == XAL_FIELD_LIST_LINE; }

// True when a byte of `text` is below 0x20, eight bytes at a time: a byte
// below 0x20 is the only one that borrows into its own top bit when 0x20 is
// taken from it while that bit was clear.
bool hasControlByte(std::string_view text) {
  constexpr uint64_t kLow = 0x2020202020202020u;
  constexpr uint64_t kTop = 0x8080808080808080u;
  size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + at, 8);
    if (((word - kLow) & ~word & kTop) != 0) return true;
  }
  for (; at < text.size(); ++at) {
    if (static_cast<unsigned char>(text[at]) < 0x20) return true;
  }
  return false;
}

// The first reason the text cannot stand in its field, or empty.
std::string faultOf(std::string_view text, const XalSheetField& field) {
  // The common case, in one pass: no control byte at all (tab, line feed,
  // carriage return, NUL and 0x1A are all below 0x20).
  if (!hasControlByte(text)) {
    if (!isList(field.shape) && text == kSentinel) return "the words END OF FILE, which end the table";
    if (!isList(field.shape) && text.size() > field.longest) {
      return std::to_string(text.size()) + " bytes, more than the " + std::to_string(field.longest) +
             " its field holds";
    }
    return {};
  }
  if (text.find('\t') != std::string_view::npos) return "a tab, which would split the field in two";
  if (endsLine(field.shape) && text.find('\n') != std::string_view::npos) {
    return "a line break, which would end the line in the middle of the field";
  }
  if (text.find("\r\n") != std::string_view::npos || (endsLine(field.shape) && text.ends_with('\r'))) {
    return "a carriage return before a line break, which the compiler drops";
  }
  if (text.find('\0') != std::string_view::npos) return "a NUL character, which cuts the text short";
  if (text.find('\x1A') != std::string_view::npos) return "a character 0x1A, which ends the table where it stands";
  if (!isList(field.shape) && text == kSentinel) return "the words END OF FILE, which end the table";
  if (!isList(field.shape) && text.size() > field.longest) {
    return std::to_string(text.size()) + " bytes, more than the " + std::to_string(field.longest) + " its field holds";
  }
  return {};
}

std::string listFault(std::string_view items, size_t longest) {
  for (size_t start = 0; start < items.size();) {
    const size_t comma = items.find(',', start);
    const std::string_view item = items.substr(start, comma - start);
    if (item == kSentinel) return "the item END OF FILE, which ends the table";
    if (item.size() > longest) {
      return "an item of " + std::to_string(item.size()) + " bytes, more than the " + std::to_string(longest) +
             " an item holds";
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return {};
}

// Appends one field (its delimiter included) and the span of its cell.
void appendField(XalTableConversion* conversion, const XalSheetField& field, std::string_view text, uint32_t row,
                 uint32_t column) {
  XalSheetTable* table = conversion->table;
  table->cells.spans.push_back(XalCellSpan{table->bytes.size(), row, column});
  table->bytes += text;
  if (isList(field.shape) && (text.empty() || text.back() != ',')) table->bytes.push_back(',');
  table->bytes.push_back(endsLine(field.shape) ? '\n' : '\t');
}

// The row's fields' texts; false when one cannot stand in its field.
bool rowTexts(XalTableConversion* conversion) {
  bool fine = true;
  std::vector<std::string_view>& texts = conversion->texts;
  conversion->scratch.resize(conversion->fields.size());
  texts.assign(conversion->fields.size(), std::string_view(""));
  for (size_t i = 0; i < conversion->fields.size(); ++i) {
    const XalSheetField& field = conversion->fields[i];
    if (!conversion->present[i]) continue;
    const XalCell& cell = conversion->cells[i];
    if (!cellText(conversion, cell, field, &conversion->scratch[i], &texts[i])) {
      fine = false;
      continue;
    }
    std::string fault = faultOf(texts[i], field);
    if (fault.empty() && isList(field.shape)) fault = listFault(texts[i], field.longest);
    if (!fault.empty()) {
      say(conversion, XAL_SHEET_ERROR, cell.row, cell.column, "the " + std::string(field.name) + " holds " + fault);
      fine = false;
    }
  }
  return fine;
}

// One row as one source line.
void appendRow(XalTableConversion* conversion) {
  if (!rowTexts(conversion)) return;
  const std::vector<std::string_view>& texts = conversion->texts;
  const char* identifier = texts[0].data();  // a whole string's, or "": it ends in a NUL
  for (size_t i = 0; i < conversion->fields.size(); ++i) {
    const XalSheetField& field = conversion->fields[i];
    const uint32_t mappedColumn = conversion->map.columnOf[i];
    const uint32_t column = mappedColumn == UINT32_MAX ? conversion->firstColumn : mappedColumn;
    if (field.shape == XAL_FIELD_SEQUENCE && xal::identifier::numberValue(identifier) != 0) {
      if (!texts[i].empty()) {  // the compiler would take it for the next field
        say(conversion, XAL_SHEET_ERROR, conversion->row, column,
            "a sequence number beside the numeric identifier " + std::string(texts[0]) +
                ", which takes none: leave this cell empty or write the identifier as a keyword");
      }
      continue;
    }
    appendField(conversion, field, texts[i], conversion->row, column);
  }
}

bool isSentinelRow(const XalTableConversion& conversion) {
  return conversion.present[0] && conversion.cells[0].type == XAL_CELL_TEXT && conversion.cells[0].text == kSentinel;
}

std::string rowsBelow(size_t count) {
  return count == 1 ? std::string("the row below") : "the " + std::to_string(count) + " rows below";
}

// The row read so far, ended: a source line when it holds a field; an END OF
// FILE row waits until the rows below it are counted.
void endRow(XalTableConversion* conversion) {
  if (!conversion->inRow) return;
  conversion->inRow = false;
  if (!conversion->holdsField) return;
  for (XalPendingEnd& end : conversion->ends) ++end.entriesBelow;
  if (isSentinelRow(*conversion)) {
    conversion->ends.push_back(
        XalPendingEnd{conversion->row, conversion->map.columnOf[0], conversion->table->messages.size(), 0});
  } else {
    appendRow(conversion);
  }
  std::fill(conversion->present.begin(), conversion->present.end(), false);
}

// An END OF FILE row is an error only when an entry follows it.
void sayEnds(XalTableConversion* conversion) {
  std::vector<XalSheetMessage>& messages = conversion->table->messages;
  for (size_t i = conversion->ends.size(); i-- > 0;) {
    const XalPendingEnd& end = conversion->ends[i];
    if (end.entriesBelow == 0) continue;
    messages.insert(
        messages.begin() + static_cast<ptrdiff_t>(end.messageAt),
        XalSheetMessage{XAL_SHEET_ERROR, end.row, end.column,
                        "an END OF FILE row inside the sheet: the compiler would stop here and lose " +
                            rowsBelow(end.entriesBelow) + "; delete it (the table ends where the sheet does)"});
    ++conversion->table->errors;
  }
}

// Starts a row at `cell`.
void startRow(XalTableConversion* conversion, const XalCell& cell) {
  conversion->inRow = true;
  conversion->row = cell.row;
  conversion->holdsField = false;
  conversion->firstColumn = cell.column;
  conversion->endRow = cell.row + 1;
}

// Takes a cell of an entry row.
void takeCell(XalTableConversion* conversion, const XalCell& cell) {
  if (!conversion->inRow || cell.row != conversion->row) {
    endRow(conversion);
    startRow(conversion, cell);
  }
  conversion->lastColumn = cell.column;
  const size_t field = fieldOfColumn(conversion->map, cell.column);
  if (field == kUnmapped) {
    if (conversion->map.byPosition) {
      if (conversion->leftOut.size() <= cell.column) conversion->leftOut.resize(cell.column + 1, false);
      conversion->leftOut[cell.column] = true;
    }
    return;
  }
  conversion->holdsField = true;
  conversion->present[field] = true;
  XalCell& kept = conversion->cells[field];
  kept.row = cell.row;
  kept.column = cell.column;
  kept.type = cell.type;
  kept.text.assign(cell.text);
  kept.shown.assign(cell.shown);
  kept.shownAs = cell.shownAs;
  kept.date = cell.date;
}

// A cell of the first row, kept until the row is known to be the header or
// an entry. Only what either needs is kept whole: a cell that may be a field
// of an entry, or a column's name; of the rest, that there is a cell.
void keepFirst(XalTableConversion* conversion, const XalCell& cell) {
  constexpr size_t kLongestName = 4096;  // a header text longer than this names no field
  const bool named = cell.type == XAL_CELL_TEXT && cell.text.size() <= kLongestName &&
                     xal::table_columns::fieldNamed(conversion->fields, cell.text) != kUnmapped;
  if (cell.column < conversion->fields.size() || named) {
    conversion->firstRow.push_back(cell);
    return;
  }
  XalCell stub;
  stub.row = cell.row;
  stub.column = cell.column;
  stub.type = cell.type == XAL_CELL_TEXT ? XAL_CELL_NO_VALUE : cell.type;  // names nothing, as the cell did
  conversion->firstRow.push_back(std::move(stub));
}

// The first row, once it is complete: the header, or the first entry.
void settleFirstRow(XalTableConversion* conversion) {
  conversion->mapped = true;
  std::vector<XalCell> first = std::move(conversion->firstRow);
  conversion->firstRow.clear();
  if (!first.empty() && isHeader(first, conversion->fields)) {
    mapByHeader(conversion, first);
    conversion->endRow = first.front().row + 1;
    conversion->firstEntryRow = first.front().row + 1;
    return;
  }
  mapByPosition(conversion);
  conversion->firstEntryRow = first.empty() ? 0 : first.front().row;
  for (const XalCell& cell : first) takeCell(conversion, cell);
}

// The span of the field at `row` and `column`, or null when the table has none there.
const XalCellSpan* spanAt(const XalSheetTable& table, uint32_t row, uint32_t column, size_t* index) {
  const std::vector<XalCellSpan>& spans = table.cells.spans;
  auto at = std::lower_bound(spans.begin(), spans.end(), row,
                             [](const XalCellSpan& span, uint32_t wanted) { return span.row < wanted; });
  for (; at != spans.end() && at->row == row; ++at) {
    if (at->column != column) continue;
    *index = static_cast<size_t>(at - spans.begin());
    return &*at;
  }
  return nullptr;
}

// The text the table took from the field that starts at span `index`, its delimiter left out.
std::string fieldText(const XalSheetTable& table, size_t index) {
  const std::vector<XalCellSpan>& spans = table.cells.spans;
  const uint64_t start = spans[index].offset;
  const uint64_t end = index + 1 < spans.size() ? spans[index + 1].offset : table.bytes.size();
  std::string text = table.bytes.substr(start, end - start - 1);
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

std::string rangeName(const XalMerge& merge) {
  return cellName(merge.row, merge.column) + ":" +
         cellName(merge.row + merge.rows - 1, merge.column + merge.columns - 1);
}

// What one cell of a merge gives its row: "B3 gives row 3 an empty details".
std::string whatItGives(const XalTableConversion& conversion, const XalMerge& merge, uint32_t row, uint32_t column,
                        const XalSheetField& field) {
  std::string text = cellName(row, column) + " gives row " + std::to_string(uint64_t{row} + 1) + " ";
  size_t index = 0;
  if (spanAt(*conversion.table, row, column, &index) == nullptr) return text + "nothing: the row is no entry";
  const std::string taken = fieldText(*conversion.table, index);
  if (taken.empty() || (isList(field.shape) && taken == ",")) return text + "an empty " + std::string(field.name);
  const bool first = row == merge.row && column == merge.column;
  return text + "the " + std::string(field.name) + " '" + taken + "'" + (first ? "" : ", hidden under the merge");
}

// A merged range shows its first cell's value across all of it, while each
// row of the table takes only what its own cell holds.
void warnMerges(XalTableConversion* conversion, const std::vector<XalMerge>& merges, uint32_t firstEntryRow) {
  constexpr size_t kNamedCells = 6;  // cells spelt out; the rest are counted
  const XalColumnMap& map = conversion->map;
  for (const XalMerge& merge : merges) {
    std::vector<std::string> gives;
    size_t more = 0;
    const uint64_t lastRow = std::min<uint64_t>(uint64_t{merge.row} + merge.rows, conversion->endRow);
    for (uint64_t row = std::max(merge.row, firstEntryRow); row < lastRow; ++row) {
      for (uint64_t column = merge.column; column < uint64_t{merge.column} + merge.columns; ++column) {
        const size_t field = fieldOfColumn(map, static_cast<uint32_t>(column));
        if (field == kUnmapped) continue;
        if (gives.size() >= kNamedCells) {
          ++more;
          continue;
        }
        gives.push_back(whatItGives(*conversion, merge, static_cast<uint32_t>(row), static_cast<uint32_t>(column),
                                    conversion->fields[field]));
      }
    }
    if (gives.size() + more < 2) continue;  // a merge over one field of one entry changes nothing
    size_t index = 0;
    const std::string shown = spanAt(*conversion->table, merge.row, merge.column, &index) != nullptr
                                  ? "'" + fieldText(*conversion->table, index) + "'"
                                  : std::string("nothing");
    std::string text = "cells " + rangeName(merge) + " are merged and show " + shown +
                       " across them, but each row takes only its own cell: ";
    for (size_t i = 0; i < gives.size(); ++i) text += (i > 0 ? "; " : "") + gives[i];
    if (more > 0) text += "; and " + std::to_string(more) + " cells more";
    say(conversion, XAL_SHEET_WARNING, merge.row, merge.column, text + " (unmerge them and type each row's value)");
  }
}

bool before(const XalCell& a, const XalCell& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; }

}  // namespace

void startTable(XalTableConversion* conversion, XalTableKind kind, const std::string& file,
                const std::string& sheetName, XalSheetTable* table) {
  *conversion = XalTableConversion{};
  *table = XalSheetTable{};
  table->kind = kind;
  table->cells.file = file;
  table->cells.sheet = sheetName;
  conversion->table = table;
  conversion->fields = xal::table_columns::of(kind);
  conversion->cells.resize(conversion->fields.size());
  conversion->present.assign(conversion->fields.size(), false);
}

bool addCell(XalTableConversion* conversion, const XalCell& cell, std::string* error) {
  if (conversion->stopped) return false;
  const bool first = conversion->firstRow.empty() && !conversion->inRow;
  const XalCell* last = !conversion->mapped && !conversion->firstRow.empty() ? &conversion->firstRow.back() : nullptr;
  const bool inOrder = last != nullptr     ? before(*last, cell)
                       : conversion->inRow ? cell.row > conversion->row ||
                                                 (cell.row == conversion->row && cell.column > conversion->lastColumn)
                                           : first || cell.row >= conversion->endRow;
  if (!inOrder) {
    *error = "cell " + cellName(cell.row, cell.column) +
             " comes after a cell below or right of it; open the workbook in its spreadsheet program and save it "
             "again";
    conversion->stopped = true;
    return false;
  }
  if (conversion->table->bytes.size() > kMaxKeptBytes) {
    *error = "cell " + cellName(cell.row, cell.column) + ": the table made so far is larger than " +
             std::to_string(kMaxKeptBytes >> 20) + " MB, repeats counted, more than a game's table needs";
    conversion->stopped = true;
    return false;
  }
  if (!conversion->mapped) {
    if (conversion->firstRow.empty() || conversion->firstRow.front().row == cell.row) {
      keepFirst(conversion, cell);
      return true;
    }
    settleFirstRow(conversion);
  }
  takeCell(conversion, cell);
  return true;
}

void finishTable(XalTableConversion* conversion, const std::vector<XalMerge>& merges) {
  if (!conversion->mapped) settleFirstRow(conversion);
  endRow(conversion);
  sayEnds(conversion);
  if (conversion->map.byPosition) {
    std::vector<uint32_t> leftOut;
    for (uint32_t column = 0; column < conversion->leftOut.size(); ++column) {
      if (conversion->leftOut[column]) leftOut.push_back(column);
    }
    if (!leftOut.empty()) {
      conversion->table->messages.insert(conversion->table->messages.begin(),
                                         leftOutNote(*conversion, leftOut, conversion->firstEntryRow));
    }
  }
  warnMerges(conversion, merges, conversion->firstEntryRow);
  XalSheetTable* table = conversion->table;
  table->cells.spans.push_back(XalCellSpan{table->bytes.size(), conversion->endRow, 0});
  table->bytes += kTableEnd;
}

void toTable(const XalSheet& sheet, XalTableKind kind, const std::string& file, XalSheetTable* table) {
  XalTableConversion conversion;
  startTable(&conversion, kind, file, sheet.name, table);
  std::vector<const XalCell*> cells;
  cells.reserve(sheet.cells.size());
  for (const XalCell& cell : sheet.cells) cells.push_back(&cell);
  const auto order = [](const XalCell* a, const XalCell* b) { return before(*a, *b); };
  if (!std::is_sorted(cells.begin(), cells.end(), order)) std::stable_sort(cells.begin(), cells.end(), order);
  std::string error;
  for (const XalCell* cell : cells) {
    if (!addCell(&conversion, *cell, &error)) break;
  }
  finishTable(&conversion, sheet.merges);
}

}  // namespace xal::sheet
