// Repeated rows and cells are expanded only where they hold something: the
// empty tail that spreadsheets write as one row repeated a million times
// costs nothing. A cell's paragraphs are read as LibreOffice reads them: the
// characters as they stand (LibreOffice writes a blank after a line break
// and runs of blanks as they are), <text:s/> as its count of blanks, and one
// line break between paragraphs.
#include "tools/xaledit/sheet/formats/ods_reader.h"

#include <algorithm>
#include <charconv>

#include "tools/xaledit/sheet/formats/xml_reader.h"

namespace xal::ods_reader {

namespace {

constexpr std::string_view kTableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kOfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kTextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view kCalcExtNs = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";

// The namespaces whose elements the reader looks at, by their place here.
constexpr std::string_view kKnown[] = {kTableNs, kOfficeNs, kTextNs};
enum : int { kTable, kOffice, kText };

// The cell being read.
struct OdsCell {
  XalCellType type = XAL_CELL_TEXT;
  std::string value;      // a number's stored value, or a string's own
  bool hasValue = false;  // `value` is the cell's value
  bool formula = false;
  bool valueTyped = false;  // the cell says what type its value has
  std::string shown;        // the text of its paragraphs
  uint32_t paragraphs = 0;
  uint32_t repeat = 1;
  uint32_t rowsSpanned = 1;
  uint32_t columnsSpanned = 1;
};

struct OdsState {
  const XalSheetSink* sink = nullptr;
  std::string sheet;             // the name of the sheet being read
  std::vector<XalMerge> merges;  // of the sheet being read
  uint64_t cells = 0;            // handed on so far, repeats counted
  XalSheetResult stop = XAL_SHEET_OK;
  std::string error;
  // The row's cells with their repeats, handed on again for each repeat of the row.
  std::vector<std::pair<XalCell, uint32_t>> rowCells;
  bool inTable = false;
  uint32_t tableDepth = 0;  // tables inside a cell's shapes are not sheets
  uint32_t row = 0;
  uint32_t rowRepeat = 1;
  uint32_t column = 0;
  bool inCell = false;
  OdsCell cell;
  uint32_t paragraphDepth = 0;
  uint32_t skipDepth = 0;  // inside an annotation or a shape: its text is no cell text
};

uint32_t count(const char* text, uint32_t fallback) {
  if (text == nullptr) return fallback;
  uint32_t value = 0;
  const char* end = text + std::char_traits<char>::length(text);
  const auto [stop, status] = std::from_chars(text, end, value);
  return status == std::errc() && stop == end && value > 0 ? value : fallback;
}

bool isNumberType(std::string_view type) { return type == "float" || type == "percentage" || type == "currency"; }

void fail(OdsState* state, XalSheetResult result, std::string error) {
  if (state->stop != XAL_SHEET_OK) return;
  state->stop = result;
  state->error = std::move(error);
}

void startCell(OdsState* state, const XalXmlAttributes& attributes) {
  state->inCell = true;
  state->cell = OdsCell{};
  OdsCell& cell = state->cell;
  cell.repeat = count(xal::xml_reader::attribute(attributes, kTableNs, "number-columns-repeated"), 1);
  cell.rowsSpanned = count(xal::xml_reader::attribute(attributes, kTableNs, "number-rows-spanned"), 1);
  cell.columnsSpanned = count(xal::xml_reader::attribute(attributes, kTableNs, "number-columns-spanned"), 1);
  cell.formula = xal::xml_reader::attribute(attributes, kTableNs, "formula") != nullptr;
  const char* type = xal::xml_reader::attribute(attributes, kOfficeNs, "value-type");
  const char* extType = xal::xml_reader::attribute(attributes, kCalcExtNs, "value-type");
  cell.valueTyped = type != nullptr;
  if (extType != nullptr && std::string_view(extType) == "error") {
    cell.type = XAL_CELL_ERROR;
  } else if (type != nullptr && isNumberType(type)) {
    const char* value = xal::xml_reader::attribute(attributes, kOfficeNs, "value");
    if (value != nullptr) {
      cell.type = XAL_CELL_NUMBER;
      cell.value = value;
      cell.hasValue = true;
    }
  } else if (type != nullptr && std::string_view(type) == "string") {
    if (const char* value = xal::xml_reader::attribute(attributes, kOfficeNs, "string-value"); value != nullptr) {
      cell.value = value;
      cell.hasValue = true;
    }
  }
}

// The cell's content as kept, or false for an empty cell. A number keeps
// its value and the text its format shows, which the file holds.
bool finishCell(const OdsCell& cell, XalCell* out) {
  if (cell.formula && !cell.valueTyped) {
    out->type = XAL_CELL_NO_VALUE;
    return true;
  }
  out->type = cell.type;
  out->text = cell.hasValue ? cell.value : cell.shown;
  if (cell.type == XAL_CELL_NUMBER) {
    out->shown = cell.shown;
    out->shownAs = XAL_SHOWN_EXACT;
  }
  return !out->text.empty() || cell.type == XAL_CELL_ERROR;
}

void noteMerge(OdsState* state) {
  const OdsCell& cell = state->cell;
  if (cell.rowsSpanned < 2 && cell.columnsSpanned < 2) return;
  const uint64_t rows = std::min<uint64_t>(cell.rowsSpanned, xal::sheet::kMaxRows - state->row);
  const uint64_t columns = std::min<uint64_t>(cell.columnsSpanned, xal::sheet::kMaxColumns - state->column);
  std::vector<XalMerge>& merges = state->merges;
  if (merges.size() >= xal::sheet::kMaxCells) return;
  merges.push_back(XalMerge{state->row, state->column, static_cast<uint32_t>(rows), static_cast<uint32_t>(columns)});
}

// Hands on `cell` at `row`, repeated over `repeat` columns from its own.
void handOn(OdsState* state, XalCell* cell, uint32_t row, uint32_t repeat) {
  const uint32_t column = cell->column;
  cell->row = row;
  for (uint64_t i = 0; i < repeat && state->stop == XAL_SHEET_OK; ++i) {
    if (uint64_t{column} + i >= xal::sheet::kMaxColumns || row >= xal::sheet::kMaxRows) {
      fail(state, XAL_SHEET_TOO_LARGE,
           "sheet " + state->sheet + " has a cell past row " + std::to_string(xal::sheet::kMaxRows) + " or column " +
               std::to_string(xal::sheet::kMaxColumns));
      break;
    }
    if (++state->cells > xal::sheet::kMaxHandedCells) {
      fail(state, XAL_SHEET_TOO_LARGE, "it holds more than " + std::to_string(xal::sheet::kMaxHandedCells) + " cells");
      break;
    }
    cell->column = static_cast<uint32_t>(column + i);
    std::string error;
    if (!state->sink->cell(state->sink->context, *cell, &error)) fail(state, XAL_SHEET_TOO_LARGE, error);
  }
  cell->column = column;
}

void endCell(OdsState* state) {
  state->inCell = false;
  if (state->column < xal::sheet::kMaxColumns && state->row < xal::sheet::kMaxRows) noteMerge(state);
  XalCell kept;
  if (finishCell(state->cell, &kept)) {
    kept.column = state->column;
    handOn(state, &kept, state->row, state->cell.repeat);
    if (state->rowRepeat > 1) state->rowCells.emplace_back(std::move(kept), state->cell.repeat);
  }
  const uint64_t next = uint64_t{state->column} + state->cell.repeat;
  state->column = next > xal::sheet::kMaxColumns ? xal::sheet::kMaxColumns : static_cast<uint32_t>(next);
}

// A repeated row that holds something is handed on as that many copies.
void endRow(OdsState* state) {
  for (uint64_t copy = 1; copy < state->rowRepeat && !state->rowCells.empty() && state->stop == XAL_SHEET_OK; ++copy) {
    for (auto& [cell, repeat] : state->rowCells) {
      if (state->stop != XAL_SHEET_OK) break;
      handOn(state, &cell, static_cast<uint32_t>(std::min<uint64_t>(state->row + copy, xal::sheet::kMaxRows)), repeat);
    }
  }
  state->rowCells.clear();
  const uint64_t next = uint64_t{state->row} + state->rowRepeat;
  state->row = next > xal::sheet::kMaxRows ? xal::sheet::kMaxRows : static_cast<uint32_t>(next);
}

// Appends `count` copies of `c`, or fails at the cell past the longest text a cell may hold.
void appendShown(OdsState* state, std::string_view text, uint64_t count = 1) {
  std::string& shown = state->cell.shown;
  const uint64_t adding = text.size() * count;
  if (adding > xal::sheet::kMaxCellBytes - shown.size()) {
    fail(state, XAL_SHEET_TOO_LARGE,
         "sheet " + state->sheet + ", cell " + xal::sheet::cellName(state->row, state->column) +
             ": a text of more than " + std::to_string(xal::sheet::kMaxCellBytes) +
             " bytes, more than a cell may hold");
    return;
  }
  for (uint64_t i = 0; i < count; ++i) shown.append(text);
}

void startText(OdsState* state, XalXmlName name, const XalXmlAttributes& attributes) {
  if (name.local == "p" || name.local == "h") {
    if (state->paragraphDepth == 0 && state->cell.paragraphs++ > 0) appendShown(state, "\n");
    ++state->paragraphDepth;
  } else if (name.local == "s") {
    appendShown(state, " ", count(xal::xml_reader::attribute(attributes, kTextNs, "c"), 1));
  } else if (name.local == "tab") {
    appendShown(state, "\t");
  } else if (name.local == "line-break") {
    appendShown(state, "\n");
  }
}

void onStart(void* context, XalXmlName name, const XalXmlAttributes& attributes) {
  auto* state = static_cast<OdsState*>(context);
  if (state->skipDepth > 0) {
    ++state->skipDepth;
    return;
  }
  if (name.known == kTable && name.local == "table") {
    if (state->tableDepth++ > 0) return;
    const char* title = xal::xml_reader::attribute(attributes, kTableNs, "name");
    state->sheet = title != nullptr ? title : "";
    state->merges.clear();
    state->sink->begin(state->sink->context, state->sheet);
    state->inTable = true;
    state->row = 0;
  } else if (!state->inTable || state->tableDepth > 1) {
    return;
  } else if (name.known == kTable && name.local == "table-row") {
    state->rowRepeat = count(xal::xml_reader::attribute(attributes, kTableNs, "number-rows-repeated"), 1);
    state->rowCells.clear();
    state->column = 0;
  } else if (name.known == kTable && (name.local == "table-cell" || name.local == "covered-table-cell")) {
    startCell(state, attributes);
  } else if (state->inCell && name.known == kText) {
    startText(state, name, attributes);
  } else if (state->inCell) {
    if (name.known == kOffice && name.local == "annotation") state->skipDepth = 1;
    if (name.space.find(":drawing:") != std::string_view::npos) state->skipDepth = 1;
  }
}

void onEnd(void* context, XalXmlName name) {
  auto* state = static_cast<OdsState*>(context);
  if (state->skipDepth > 0) {
    --state->skipDepth;
    return;
  }
  if (name.known == kTable && name.local == "table") {
    if (--state->tableDepth == 0) {
      state->inTable = false;
      state->sink->end(state->sink->context, state->merges);
    }
  } else if (!state->inTable || state->tableDepth > 1) {
    return;
  } else if (name.known == kTable && name.local == "table-row") {
    endRow(state);
  } else if (name.known == kTable && (name.local == "table-cell" || name.local == "covered-table-cell")) {
    endCell(state);
  } else if (state->inCell && name.known == kText && (name.local == "p" || name.local == "h")) {
    --state->paragraphDepth;
  }
}

void onText(void* context, std::string_view text) {
  auto* state = static_cast<OdsState*>(context);
  if (state->inCell && state->paragraphDepth > 0 && state->skipDepth == 0 && state->tableDepth == 1) {
    appendShown(state, text);
  }
}

}  // namespace

XalSheetResult readContent(std::string_view content, XalWorkbook* workbook, std::string* error) {
  XalSheetCollection collection{workbook, {}};
  const XalSheetSink sink = xal::sheet::collector(&collection);
  return readContentInto(content, sink, error);
}

XalSheetResult readContentInto(std::string_view content, const XalSheetSink& sink, std::string* error) {
  OdsState state;
  state.sink = &sink;
  XalXmlListener listener{&state, onStart, onEnd, onText, &state.stop, kKnown, std::size(kKnown)};
  const XalSheetResult result = xal::xml_reader::parse(content, listener, error);
  if (result != XAL_SHEET_OK && !state.error.empty()) *error = state.error;
  return result;
}

XalSheetResult read(const XalZipArchive& archive, XalWorkbook* workbook, std::string* error) {
  XalSheetCollection collection{workbook, {}};
  return readInto(archive, xal::sheet::collector(&collection), error);
}

XalSheetResult readInto(const XalZipArchive& archive, const XalSheetSink& sink, std::string* error) {
  std::string manifest;
  if (const XalZipEntry* entry = xal::zip_archive::find(archive, "META-INF/manifest.xml"); entry != nullptr) {
    if (xal::zip_archive::extract(archive, *entry, xal::sheet::kMaxPartBytes, &manifest, error) == XAL_SHEET_OK &&
        manifest.find("encryption-data") != std::string::npos) {
      *error = "it is encrypted (saved with a password): save it again without one";
      return XAL_SHEET_ENCRYPTED;
    }
  }
  const XalZipEntry* content = xal::zip_archive::find(archive, "content.xml");
  if (content == nullptr) {
    *error = "it has no content.xml, so it is no OpenDocument spreadsheet";
    return XAL_SHEET_CORRUPT;
  }
  OdsState state;  // content.xml is parsed as it is inflated, never held whole
  state.sink = &sink;
  XalXmlListener listener{&state, onStart, onEnd, onText, &state.stop, kKnown, std::size(kKnown)};
  const XalSheetResult result = xal::xml_reader::parsePart(archive, *content, listener, error);
  if (result != XAL_SHEET_OK && !state.error.empty()) *error = state.error;
  return result;
}

}  // namespace xal::ods_reader
