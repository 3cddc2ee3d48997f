// A sheet's rows become source lines one to one: each mapped cell is one
// field, with the delimiter its field ends at. The compilers read fields up to
// delimiters, so a cell whose text would move a delimiter is refused at the
// cell rather than written into a table that would read differently.
#include "tools/xaledit/sheet/mapping/sheet_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/field_reader.h"
#include "core/identifier.h"
#include "tools/xaledit/sheet/mapping/table_columns.h"

namespace xal::sheet {

namespace {

constexpr std::string_view kSentinel = xal::field_reader::kSentinel;  // the closing line's first field
constexpr size_t kUnmapped = std::string_view::npos;

// One row's cells.
struct SheetRow {
  uint32_t row = 0;
  std::vector<const XalCell*> cells;
};

// Which field each column of the sheet fills.
struct ColumnMap {
  std::vector<size_t> fieldOf;     // by column; kUnmapped for a notes column
  std::vector<uint32_t> columnOf;  // by field; UINT32_MAX when the sheet has no such column
  bool header = false;
  uint32_t headerRow = 0;
};

struct Conversion {
  std::vector<XalSheetField> fields;
  XalSheetTable* table;
};

void say(Conversion* conversion, XalSheetLevel level, uint32_t row, uint32_t column, std::string text) {
  conversion->table->messages.push_back(XalSheetMessage{level, row, column, std::move(text)});
  if (level == XAL_SHEET_ERROR) ++conversion->table->errors;
}

bool before(const XalCell* a, const XalCell* b) { return a->row != b->row ? a->row < b->row : a->column < b->column; }

std::vector<SheetRow> rowsOf(const XalSheet& sheet) {
  std::vector<const XalCell*> cells;
  cells.reserve(sheet.cells.size());
  for (const XalCell& cell : sheet.cells) cells.push_back(&cell);
  // The readers give cells in order; a workbook written out of order is sorted.
  if (!std::is_sorted(cells.begin(), cells.end(), before)) std::stable_sort(cells.begin(), cells.end(), before);
  std::vector<SheetRow> rows;
  for (const XalCell* cell : cells) {
    if (rows.empty() || rows.back().row != cell->row) rows.push_back(SheetRow{cell->row, {}});
    rows.back().cells.push_back(cell);
  }
  return rows;
}

uint32_t columnCount(const std::vector<SheetRow>& rows) {
  uint32_t count = 0;
  for (const SheetRow& row : rows) count = std::max(count, row.cells.back()->column + 1);
  return count;
}

// A first row is a header when at least half its cells, and one at least, name fields.
bool isHeader(const SheetRow& row, const std::vector<XalSheetField>& fields) {
  size_t named = 0;
  for (const XalCell* cell : row.cells) {
    if (cell->type == XAL_CELL_TEXT && xal::table_columns::fieldNamed(fields, cell->text) != kUnmapped) ++named;
  }
  return named > 0 && named * 2 >= row.cells.size();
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

void noteLeftOut(Conversion* conversion, const std::vector<uint32_t>& columns, uint32_t row) {
  if (columns.empty()) return;
  const bool one = columns.size() == 1;
  say(conversion, XAL_SHEET_NOTE, row, columns.front(),
      std::string(one ? "column " : "columns ") + columnList(columns) + (one ? " is" : " are") + " not part of the " +
          std::string(xal::table_kind::word(conversion->table->kind)) + " table and " + (one ? "is" : "are") +
          " left out");
}

ColumnMap mapByHeader(Conversion* conversion, const SheetRow& header, uint32_t columns) {
  ColumnMap map;
  map.header = true;
  map.headerRow = header.row;
  map.fieldOf.assign(columns, kUnmapped);
  map.columnOf.assign(conversion->fields.size(), UINT32_MAX);
  std::vector<uint32_t> leftOut;
  for (const XalCell* cell : header.cells) {
    const size_t field =
        cell->type == XAL_CELL_TEXT ? xal::table_columns::fieldNamed(conversion->fields, cell->text) : kUnmapped;
    if (field == kUnmapped) {
      leftOut.push_back(cell->column);
    } else if (map.columnOf[field] != UINT32_MAX) {
      say(conversion, XAL_SHEET_ERROR, cell->row, cell->column,
          "a second column for the " + std::string(conversion->fields[field].name) + " (the first is " +
              columnList({map.columnOf[field]}) + ")");
    } else {
      map.columnOf[field] = cell->column;
      map.fieldOf[cell->column] = field;
    }
  }
  for (size_t field = 0; field < conversion->fields.size(); ++field) {
    if (map.columnOf[field] == UINT32_MAX && conversion->fields[field].shape != XAL_FIELD_SEQUENCE) {
      say(conversion, XAL_SHEET_ERROR, header.row, header.cells.front()->column,
          "the header row has no column for the " + std::string(conversion->fields[field].name));
    }
  }
  noteLeftOut(conversion, leftOut, header.row);
  return map;
}

ColumnMap mapByPosition(Conversion* conversion, const std::vector<SheetRow>& rows, uint32_t columns) {
  ColumnMap map;
  map.fieldOf.assign(columns, kUnmapped);
  map.columnOf.assign(conversion->fields.size(), UINT32_MAX);
  for (size_t field = 0; field < conversion->fields.size() && field < columns; ++field) {
    map.fieldOf[field] = field;
    map.columnOf[field] = static_cast<uint32_t>(field);
  }
  std::vector<uint32_t> leftOut;
  for (uint32_t column = static_cast<uint32_t>(conversion->fields.size()); column < columns; ++column) {
    for (const SheetRow& row : rows) {
      if (std::any_of(row.cells.begin(), row.cells.end(), [&](const XalCell* c) { return c->column == column; })) {
        leftOut.push_back(column);
        break;
      }
    }
  }
  noteLeftOut(conversion, leftOut, rows.empty() ? 0 : rows.front().row);
  return map;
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
bool numberText(Conversion* conversion, const XalCell& cell, const XalSheetField& field, std::string* text) {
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

// The cell's text as its field takes it; false (with the error said) when it cannot.
bool cellText(Conversion* conversion, const XalCell& cell, const XalSheetField& sheetField, std::string* text) {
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
      return numberText(conversion, cell, sheetField, text);
    case XAL_CELL_TEXT:
      break;
  }
  text->clear();
  for (size_t at = 0; at < cell.text.size(); ++at) {
    // A carriage return before a line feed is dropped, as the compilers read it.
    if (cell.text[at] == '\r' && at + 1 < cell.text.size() && cell.text[at + 1] == '\n') continue;
    text->push_back(cell.text[at]);
  }
  return true;
}

bool endsLine(XalFieldShape shape) { return shape == XAL_FIELD_LONG_LINE || shape == XAL_FIELD_LIST_LINE; }
bool isList(XalFieldShape shape) { return shape == XAL_FIELD_LIST_TAB || shape == XAL_FIELD_LIST_LINE; }

// The first reason the text cannot stand in its field, or empty.
std::string faultOf(std::string_view text, const XalSheetField& field) {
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
void appendField(Conversion* conversion, const XalSheetField& field, std::string text, uint32_t row, uint32_t column) {
  XalSheetTable* table = conversion->table;
  table->cells.spans.push_back(XalCellSpan{table->bytes.size(), row, column});
  if (isList(field.shape) && (text.empty() || text.back() != ',')) text.push_back(',');
  table->bytes += text;
  table->bytes.push_back(endsLine(field.shape) ? '\n' : '\t');
}

const XalCell* cellOf(const SheetRow& row, uint32_t column) {
  for (const XalCell* cell : row.cells) {
    if (cell->column == column) return cell;
  }
  return nullptr;
}

// The row's fields' texts; false when one cannot stand in its field.
bool rowTexts(Conversion* conversion, const SheetRow& row, const ColumnMap& map, std::vector<std::string>* texts) {
  bool fine = true;
  texts->assign(conversion->fields.size(), std::string());
  for (size_t i = 0; i < conversion->fields.size(); ++i) {
    const XalSheetField& field = conversion->fields[i];
    const XalCell* cell = map.columnOf[i] == UINT32_MAX ? nullptr : cellOf(row, map.columnOf[i]);
    if (cell == nullptr) continue;
    if (!cellText(conversion, *cell, field, &(*texts)[i])) {
      fine = false;
      continue;
    }
    std::string fault = faultOf((*texts)[i], field);
    if (fault.empty() && isList(field.shape)) fault = listFault((*texts)[i], field.longest);
    if (!fault.empty()) {
      say(conversion, XAL_SHEET_ERROR, cell->row, cell->column, "the " + std::string(field.name) + " holds " + fault);
      fine = false;
    }
  }
  return fine;
}

// One row as one source line.
void appendRow(Conversion* conversion, const SheetRow& row, const ColumnMap& map) {
  std::vector<std::string> texts;
  if (!rowTexts(conversion, row, map, &texts)) return;
  const std::string identifier = texts[0];
  for (size_t i = 0; i < conversion->fields.size(); ++i) {
    const XalSheetField& field = conversion->fields[i];
    const uint32_t column = map.columnOf[i] == UINT32_MAX ? row.cells.front()->column : map.columnOf[i];
    if (field.shape == XAL_FIELD_SEQUENCE && xal::identifier::numberValue(identifier.c_str()) != 0) {
      if (!texts[i].empty()) {  // the compiler would take it for the next field
        say(conversion, XAL_SHEET_ERROR, row.row, column,
            "a sequence number beside the numeric identifier " + identifier +
                ", which takes none: leave this cell empty or write the identifier as a keyword");
      }
      continue;
    }
    appendField(conversion, field, std::move(texts[i]), row.row, column);
  }
}

bool holdsField(const SheetRow& row, const ColumnMap& map) {
  return std::any_of(row.cells.begin(), row.cells.end(), [&](const XalCell* cell) {
    return cell->column < map.fieldOf.size() && map.fieldOf[cell->column] != kUnmapped;
  });
}

bool isSentinelRow(const SheetRow& row, const ColumnMap& map) {
  const XalCell* first = map.columnOf[0] == UINT32_MAX ? nullptr : cellOf(row, map.columnOf[0]);
  return first != nullptr && first->type == XAL_CELL_TEXT && first->text == kSentinel;
}

std::string rowsBelow(size_t count) {
  return count == 1 ? std::string("the row below") : "the " + std::to_string(count) + " rows below";
}

// The rows from `first` on that hold a field, each as one source line; an
// END OF FILE row is one only when it is the last.
void appendEntries(Conversion* conversion, const std::vector<SheetRow>& rows, size_t first, const ColumnMap& map) {
  std::vector<const SheetRow*> entries;
  for (size_t i = first; i < rows.size(); ++i) {
    if (holdsField(rows[i], map)) entries.push_back(&rows[i]);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const SheetRow& row = *entries[i];
    if (!isSentinelRow(row, map)) {
      appendRow(conversion, row, map);
    } else if (i + 1 < entries.size()) {
      say(conversion, XAL_SHEET_ERROR, row.row, map.columnOf[0],
          "an END OF FILE row inside the sheet: the compiler would stop here and lose " +
              rowsBelow(entries.size() - i - 1) + "; delete it (the table ends where the sheet does)");
    }
  }
}

const SheetRow* rowAt(const std::vector<SheetRow>& rows, uint32_t row) {
  const auto at = std::lower_bound(rows.begin(), rows.end(), row,
                                   [](const SheetRow& r, uint32_t wanted) { return r.row < wanted; });
  return at != rows.end() && at->row == row ? &*at : nullptr;
}

std::string quoted(const XalCell* cell) {
  if (cell == nullptr) return {};
  std::string text = cell->type == XAL_CELL_NUMBER && cell->shownAs == XAL_SHOWN_EXACT ? cell->shown : cell->text;
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return "'" + text + "'";
}

std::string rangeName(const XalMerge& merge) {
  return cellName(merge.row, merge.column) + ":" +
         cellName(merge.row + merge.rows - 1, merge.column + merge.columns - 1);
}

// What one cell of a merge gives its row: "B3 gives row 3 an empty details".
std::string whatItGives(const std::vector<SheetRow>& rows, const XalMerge& merge, uint32_t row, uint32_t column,
                        const XalSheetField& field) {
  const SheetRow* sheetRow = rowAt(rows, row);
  const XalCell* cell = sheetRow == nullptr ? nullptr : cellOf(*sheetRow, column);
  const bool first = row == merge.row && column == merge.column;
  std::string text = cellName(row, column) + " gives row " + std::to_string(uint64_t{row} + 1) + " ";
  if (cell == nullptr) return text + "an empty " + std::string(field.name);
  return text + "the " + std::string(field.name) + " " + quoted(cell) + (first ? "" : ", hidden under the merge");
}

// A merged range shows its first cell's value across all of it, while each
// row of the table takes only what its own cell holds.
void warnMerges(Conversion* conversion, const XalSheet& sheet, const std::vector<SheetRow>& rows, const ColumnMap& map,
                uint32_t firstEntryRow) {
  constexpr size_t kNamedCells = 6;  // cells spelt out; the rest are counted
  for (const XalMerge& merge : sheet.merges) {
    std::vector<std::string> gives;
    size_t more = 0;
    const uint64_t lastRow = uint64_t{merge.row} + merge.rows;
    for (uint64_t row = std::max(merge.row, firstEntryRow); row < lastRow; ++row) {
      if (rowAt(rows, static_cast<uint32_t>(row)) == nullptr && row != merge.row) {
        if (gives.size() < kNamedCells) {
          gives.push_back("row " + std::to_string(row + 1) + " holds nothing and is no entry");
        } else {
          ++more;
        }
        continue;
      }
      for (uint64_t column = merge.column; column < uint64_t{merge.column} + merge.columns; ++column) {
        if (column >= map.fieldOf.size() || map.fieldOf[column] == kUnmapped) continue;
        if (gives.size() >= kNamedCells) {
          ++more;
          continue;
        }
        gives.push_back(whatItGives(rows, merge, static_cast<uint32_t>(row), static_cast<uint32_t>(column),
                                    conversion->fields[map.fieldOf[column]]));
      }
    }
    if (gives.size() + more < 2) continue;  // a merge over one field of one entry changes nothing
    const SheetRow* top = rowAt(rows, merge.row);
    std::string text = "cells " + rangeName(merge) + " are merged and show " +
                       (top != nullptr && cellOf(*top, merge.column) != nullptr ? quoted(cellOf(*top, merge.column))
                                                                                : std::string("nothing")) +
                       " across them, but each row takes only its own cell: ";
    for (size_t i = 0; i < gives.size(); ++i) text += (i > 0 ? "; " : "") + gives[i];
    if (more > 0) text += "; and " + std::to_string(more) + " cells more";
    say(conversion, XAL_SHEET_WARNING, merge.row, merge.column, text + " (unmerge them and type each row's value)");
  }
}

}  // namespace

void toTable(const XalSheet& sheet, XalTableKind kind, const std::string& file, XalSheetTable* table) {
  *table = XalSheetTable{};
  table->kind = kind;
  table->cells.file = file;
  table->cells.sheet = sheet.name;
  Conversion conversion{xal::table_columns::of(kind), table};
  const std::vector<SheetRow> rows = rowsOf(sheet);
  const uint32_t columns = columnCount(rows);
  const bool header = !rows.empty() && isHeader(rows.front(), conversion.fields);
  const ColumnMap map =
      header ? mapByHeader(&conversion, rows.front(), columns) : mapByPosition(&conversion, rows, columns);
  appendEntries(&conversion, rows, header ? 1 : 0, map);
  warnMerges(&conversion, sheet, rows, map, header ? rows.front().row + 1 : 0);
  const uint32_t endRow = rows.empty() ? 0 : rows.back().row + 1;
  table->cells.spans.push_back(XalCellSpan{table->bytes.size(), endRow, 0});
  table->bytes += kTableEnd;
}

}  // namespace xal::sheet
