// The parts are found through the workbook's relationships, not by their
// usual names, since other programs than Excel name them differently.
#include "tools/xaledit/sheet/formats/xlsx_reader.h"

#include <algorithm>
#include <charconv>

#include "tools/xaledit/common/text_codec.h"
#include "tools/xaledit/sheet/formats/number_format.h"
#include "tools/xaledit/sheet/formats/xml_reader.h"

namespace xal::xlsx_reader {

namespace {

// Turns the XML parts of an .xlsx archive into cells that are handed to a sink one at a time.
// readInto sets the order: the workbook and its relationships, then shared strings and styles, and
// last the worksheets, whose cells look things up in both tables while they are parsed. Each part
// is read through callbacks, with a state struct holding what one callback leaves for the next.
// Callbacks return nothing, so one that meets a limit or bad data records it in its state's stop.
// One count of cells runs on from sheet to sheet, so its limit is the workbook's.
constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view kPackageRelationNs = "http://schemas.openxmlformats.org/package/2006/relationships";

// The worksheet's elements are told apart by their place here.
constexpr std::string_view kKnown[] = {kMainNs};
// Must stay the index of kMainNs in kKnown, since sheetStart and sheetEnd compare it with
// name.known.
constexpr int kMain = 0;

// Excel writes characters that XML cannot hold as _xHHHH_; the text
// between underscores is copied a run at a time.
void unescapeInto(std::string_view text, std::string* out) {
  // A literal underscore can itself be escaped: "_x005F_x000D_" comes out as the plain text
  // "_x000D_", because the search goes on behind the decoded mark. Text must therefore pass
  // through here just once; a second pass would turn that result into a carriage return.
  out->clear();
  for (size_t at = 0; at < text.size();) {
    const size_t mark = text.find('_', at);
    // With no underscore left, mark is npos and mark - at is at least as long as the rest, so
    // substr takes all of it before the loop ends.
    out->append(text.substr(at, mark - at));
    if (mark == std::string_view::npos) break;
    unsigned code = 0;
    // The size test comes first because a mark takes seven characters, up to index mark + 6. All
    // four between must be hex digits: for "_x00G1_" from_chars stops at the G, and the underscore
    // is kept as plain text.
    if (mark + 6 < text.size() && text[mark + 1] == 'x' && text[mark + 6] == '_' &&
        std::from_chars(text.data() + mark + 2, text.data() + mark + 6, code, 16).ptr == text.data() + mark + 6) {
      xal::text_codec::appendUtf8(out, code);
      at = mark + 7;
      continue;
    }
    // Only the underscore is passed over, so a mark right behind it is still found: "__x0041_"
    // gives "_A".
    out->push_back('_');
    at = mark + 1;
  }
}

std::string unescape(std::string_view text) {
  std::string out;
  unescapeInto(text, &out);
  return out;
}

// Collects the text of <t> elements, leaving out phonetic runs (<rPh>).
struct TextCollector {
  bool inText = false;
  uint32_t phoneticDepth = 0;
  std::string text;
};

// A t inside an rPh does not set inText, so the text callbacks drop the phonetic reading and keep
// the base text. Shared strings and a cell's inline strings both go through here.
void collectStart(TextCollector* collector, XalXmlName name) {
  if (name.local == "rPh") ++collector->phoneticDepth;
  if (name.local == "t" && collector->phoneticDepth == 0) collector->inText = true;
}

void collectEnd(TextCollector* collector, XalXmlName name) {
  // The depth is unsigned: taken below zero it would wrap, and the text after it would pass for
  // phonetic.
  if (name.local == "rPh" && collector->phoneticDepth > 0) --collector->phoneticDepth;
  if (name.local == "t") collector->inText = false;
}

// --- shared strings ---

struct SharedState {
  // Owned by the caller. Cells refer to a string by its position, so the order of the file has to
  // be kept.
  std::vector<std::string>* strings = nullptr;
  TextCollector collector;
  uint64_t bytes = 0;  // of the strings kept so far
  XalSheetResult stop = XAL_SHEET_OK;
  std::string error;
};

void sharedStart(void* context, XalXmlName name, const XalXmlAttributes&) {
  auto* state = static_cast<SharedState*>(context);
  // Cleared for each si and not for each t: a string in several formatted runs has a t for each,
  // and they must join into one entry, as "Po" and "tion" into "Potion".
  if (name.local == "si") state->collector.text.clear();
  collectStart(&state->collector, name);
}

void sharedEnd(void* context, XalXmlName name) {
  auto* state = static_cast<SharedState*>(context);
  collectEnd(&state->collector, name);
  if (name.local != "si") return;
  if (state->strings->size() >= xal::sheet::kMaxCells) {
    state->stop = XAL_SHEET_TOO_LARGE;
    state->error = "it has more shared strings than cells a workbook may hold";
    return;
  }
  // Decoded only when the string is complete, since an escape could otherwise be cut where one
  // piece of text ends and the next begins.
  std::string kept = unescape(state->collector.text);
  // bytes grows only after this test and so stays within kMaxKeptBytes, which keeps the unsigned
  // subtraction from wrapping.
  if (kept.size() > xal::sheet::kMaxKeptBytes - state->bytes) {
    state->stop = XAL_SHEET_TOO_LARGE;
    state->error = "its shared strings make more than " + std::to_string(xal::sheet::kMaxKeptBytes >> 20) +
                   " MB of text, more than a game's table needs";
    return;
  }
  state->bytes += kept.size();
  // An empty string is kept too; leaving it out would shift the index of those after it, and cells
  // would show the wrong text.
  state->strings->push_back(std::move(kept));
}

void sharedText(void* context, std::string_view text) {
  auto* state = static_cast<SharedState*>(context);
  if (!state->collector.inText) return;
  // The room left is compared before anything is appended, so an overlong string is refused
  // without being stored. The size counted is that of the text before unescaping.
  if (text.size() > xal::sheet::kMaxCellBytes - std::min(state->collector.text.size(), xal::sheet::kMaxCellBytes)) {
    state->stop = XAL_SHEET_TOO_LARGE;
    state->error = "its shared string " + std::to_string(state->strings->size()) + " is longer than the " +
                   std::to_string(xal::sheet::kMaxCellBytes) + " bytes a cell may hold";
    return;
  }
  state->collector.text.append(text);
}

// --- worksheet ---

struct SheetState {
  // Borrowed, like shared and styles: they must outlive the parse. styles may be null, but shared
  // may not, as cellContent reads it unchecked.
  const XalSheetSink* sink = nullptr;
  std::string name;  // the sheet's
  std::vector<XalMerge> merges;
  const std::vector<std::string>* shared = nullptr;
  const XalXlsxStyles* styles = nullptr;
  bool seenRow = false;
  XalSheetResult stop = XAL_SHEET_OK;
  std::string error;
  uint64_t cells = 0;   // handed on in the whole workbook
  XalCell cell;         // reused from cell to cell
  uint32_t row = 0;     // the current row, 0-based
  uint32_t column = 0;  // the next cell's column when it names none
  bool inCell = false;
  uint32_t style = 0;  // the cell's s attribute
  std::string type;    // the cell's t attribute
  bool formula = false;
  bool inValue = false;
  // Kept apart from value being empty: a formula that computed an empty string has a v with
  // nothing in it and gives no cell, while one with no v at all is handed on as XAL_CELL_NO_VALUE.
  bool hasValue = false;
  std::string value;
  TextCollector inlineText;
};

// "E17" into 0-based row 16 and column 4; false when it is no cell name.
bool parseReference(std::string_view name, uint32_t* row, uint32_t* column) {
  uint64_t letters = 0;
  size_t at = 0;
  // Letters count in base 26 with A as 1: "AB3" gives 1 * 26 + 2 = 28, so column 27, and row 2.
  // The limit in the loop condition ends a long run of letters before the sum can overflow, and
  // the test below then refuses the name.
  for (; at < name.size() && name[at] >= 'A' && name[at] <= 'Z' && letters <= xal::sheet::kMaxColumns; ++at) {
    letters = letters * 26 + static_cast<uint64_t>(name[at] - 'A' + 1);
  }
  uint64_t number = 0;
  const auto [end, status] = std::from_chars(name.data() + at, name.data() + name.size(), number);
  // Zero has to be refused here, as number - 1 would wrap. Comparing end with the end of the name
  // refuses anything left over, so "E17x" is no cell name, nor is a whole range such as "B2:C3".
  if (at == 0 || status != std::errc() || end != name.data() + name.size() || number == 0 ||
      letters > xal::sheet::kMaxColumns || number > xal::sheet::kMaxRows) {
    return false;
  }
  *row = static_cast<uint32_t>(number - 1);
  *column = static_cast<uint32_t>(letters - 1);
  return true;
}

// Only prepares the cell: its v, f and t elements come later, and endSheetCell puts the result
// together. The resets matter because one SheetState serves the whole sheet, and a leftover value
// or formula would show up in the next cell.
void startSheetCell(SheetState* state, const XalXmlAttributes& attributes) {
  state->inCell = true;
  state->formula = false;
  state->hasValue = false;
  state->value.clear();
  state->inlineText = TextCollector{};
  const char* type = xal::xml_reader::attribute(attributes, {}, "t");
  // A cell without a t attribute is a number, the default of the file format.
  state->type = type != nullptr ? type : "n";
  state->style = 0;
  if (const char* style = xal::xml_reader::attribute(attributes, {}, "s"); style != nullptr) {
    const char* end = style + std::char_traits<char>::length(style);
    // An unreadable style falls back to style 0, so it costs the cell its number format but not
    // its value.
    if (std::from_chars(style, end, state->style).ptr != end) state->style = 0;
  }
  uint32_t row = state->row, column = state->column;
  if (const char* reference = xal::xml_reader::attribute(attributes, {}, "r"); reference != nullptr) {
    // The name must agree with the row around it: while state->row is 16, "E17" sets column 4 and
    // "E18" stops the read as corrupt. A cell without a name takes the column that endSheetCell
    // left.
    if (!parseReference(reference, &row, &column) || row != state->row) {
      state->stop = XAL_SHEET_CORRUPT;
      state->error = std::string("a cell names itself '") + reference + "', which is no cell of its row";
      return;
    }
  }
  state->column = column;
}

// The text a number cell shows under its style's number format.
void showNumber(const SheetState& state, XalCell* cell) {
  double value = 0;
  const char* begin = cell->text.data();
  const char* end = begin + cell->text.size();
  // shown stays empty and shownAs stays XAL_SHOWN_UNKNOWN, as endSheetCell set them, while
  // cell->text keeps what was stored.
  if (std::from_chars(begin, end, value).ptr != end) return;  // the reader of the field says what it is
  uint32_t id = 0;
  std::string_view code;
  // Two steps: the cell's s is an index into formatOfStyle, and the format id found there is
  // looked up in the workbook's own codes. With null styles or an s out of range the id stays 0,
  // the general format; an id without a code of its own goes to showById with an empty code.
  if (state.styles != nullptr && state.style < state.styles->formatOfStyle.size()) {
    id = state.styles->formatOfStyle[state.style];
    for (const auto& [customId, customCode] : state.styles->codes) {
      if (customId == id) code = customCode;
    }
  }
  const XalShownNumber shown =
      xal::number_format::showById(id, code, value, state.styles != nullptr && state.styles->date1904);
  cell->shown = shown.text;
  cell->shownAs = shown.exact ? XAL_SHOWN_EXACT : XAL_SHOWN_UNKNOWN;
  cell->date = shown.kind == XAL_SHOWN_DATE;
}

// The kept cell for what was read, or false for an empty one.
bool cellContent(SheetState* state, XalCell* cell) {
  const std::string& type = state->type;
  cell->type = XAL_CELL_TEXT;
  // Tested first because an inline string sits in t elements and not in v, so hasValue says
  // nothing about it. The formula test must likewise come before the plain hasValue one, or a
  // formula saved without a value would be dropped as an empty cell.
  if (type == "inlineStr") {
    unescapeInto(state->inlineText.text, &cell->text);  // into the reused cell's room
  } else if (state->formula && !state->hasValue) {
    cell->type = XAL_CELL_NO_VALUE;
    return true;
  } else if (!state->hasValue) {
    return false;
  } else if (type == "s") {
    size_t index = 0;
    const auto [end, status] = std::from_chars(state->value.data(), state->value.data() + state->value.size(), index);
    if (status != std::errc() || end != state->value.data() + state->value.size() || index >= state->shared->size()) {
      state->stop = XAL_SHEET_CORRUPT;
      state->error = "a cell names shared string " + state->value + ", which the workbook does not have";
      return false;
    }
    // Copied as it is, since sharedEnd has already decoded it.
    cell->text = (*state->shared)[index];
  } else if (type == "b") {
    cell->text = state->value == "1" ? "TRUE" : "FALSE";
  } else if (type == "e") {
    cell->type = XAL_CELL_ERROR;
    cell->text = state->value;
    // Returns at once, so an error cell is kept even when its text is empty.
    return true;
  } else if (type == "str") {
    unescapeInto(state->value, &cell->text);
  } else {
    cell->type = XAL_CELL_NUMBER;
    cell->text = state->value;
    showNumber(*state, cell);
  }
  // For the types that get this far empty text means no cell, so a cell naming an empty shared
  // string is not handed on.
  return !cell->text.empty();
}

void endSheetCell(SheetState* state) {
  state->inCell = false;
  XalCell& cell = state->cell;
  cell.row = state->row;
  cell.column = state->column;
  // The XalCell is reused and cellContent fills shown, shownAs and date only for numbers; without
  // these resets a text cell after a date would still be marked as one.
  cell.text.clear();
  cell.shown.clear();
  cell.shownAs = XAL_SHOWN_UNKNOWN;
  cell.date = false;
  // stop may already be set by startSheetCell for a bad cell name; the column is then not the
  // cell's own, so nothing may go to the sink.
  if (cellContent(state, &cell) && state->stop == XAL_SHEET_OK) {
    if (++state->cells > xal::sheet::kMaxHandedCells) {
      state->stop = XAL_SHEET_TOO_LARGE;
      state->error = "it holds more than " + std::to_string(xal::sheet::kMaxHandedCells) + " cells";
    } else if (!state->sink->cell(state->sink->context, cell, &state->error)) {
      // The sink ends the read by returning false. It is given state->error for its reason, which
      // readWorksheetFrom puts behind the sheet's name.
      state->stop = XAL_SHEET_TOO_LARGE;
    }
  }
  // Moves on after empty cells as well, so that an unnamed cell behind them lands in the right
  // column.
  ++state->column;
}

// "B2:C3" as a merge; a range that names no cells is left alone.
void noteMerge(SheetState* state, const char* reference) {
  // Merges past the limit are dropped without stopping the read.
  if (reference == nullptr || state->merges.size() >= xal::sheet::kMaxCells) return;
  const std::string_view range(reference);
  const size_t colon = range.find(':');
  uint32_t top = 0, left = 0, bottom = 0, right = 0;
  if (colon == std::string_view::npos || !parseReference(range.substr(0, colon), &top, &left) ||
      !parseReference(range.substr(colon + 1), &bottom, &right) || bottom < top || right < left) {
    return;
  }
  // Both corners belong to the range, hence the + 1: "B2:C3" has top 1, left 1, bottom 2 and right
  // 2, which makes 2 - 1 + 1 = 2 rows and 2 columns.
  state->merges.push_back(XalMerge{top, left, bottom - top + 1, right - left + 1});
}

void sheetStart(void* context, XalXmlName name, const XalXmlAttributes& attributes) {
  auto* state = static_cast<SheetState*>(context);
  if (name.known != kMain) return;
  if (name.local == "row") {
    // A row without an r follows the one before it, and seenRow makes the first such row 0 and not
    // 1. After a row with r="5", stored as 4, an unnumbered row is 5.
    uint32_t row = state->seenRow ? state->row + 1 : 0;
    state->seenRow = true;
    if (const char* number = xal::xml_reader::attribute(attributes, {}, "r"); number != nullptr) {
      const char* end = number + std::char_traits<char>::length(number);
      const auto [stop, status] = std::from_chars(number, end, row);
      // Zero must be caught before --row, which would wrap it to the largest uint32_t.
      if (status != std::errc() || stop != end || row == 0 || row > xal::sheet::kMaxRows) {
        state->stop = XAL_SHEET_CORRUPT;
        state->error = std::string("a row is numbered '") + number + "'";
        return;
      }
      --row;
    }
    state->row = row;
    state->column = 0;
  } else if (name.local == "c") {
    startSheetCell(state, attributes);
  } else if (name.local == "mergeCell") {
    noteMerge(state, xal::xml_reader::attribute(attributes, {}, "ref"));
  } else if (state->inCell && name.local == "v") {
    state->inValue = true;
    state->hasValue = true;
  } else if (state->inCell && name.local == "f") {
    // Only the presence of a formula is noted. Its text is not kept, because sheetText appends
    // only inside v or t.
    state->formula = true;
  } else if (state->inCell) {
    collectStart(&state->inlineText, name);
  }
}

void sheetEnd(void* context, XalXmlName name) {
  auto* state = static_cast<SheetState*>(context);
  if (name.known != kMain) return;
  if (name.local == "c" && state->inCell) {
    endSheetCell(state);
  } else if (name.local == "v") {
    state->inValue = false;
  } else if (state->inCell) {
    collectEnd(&state->inlineText, name);
  }
}

void sheetText(void* context, std::string_view text) {
  auto* state = static_cast<SheetState*>(context);
  if (state->inValue) state->value.append(text);
  if (state->inlineText.inText) state->inlineText.text.append(text);
}

// --- workbook and relationships ---

struct SheetEntry {
  std::string name;
  std::string relation;  // r:id
};

struct WorkbookState {
  std::vector<SheetEntry> sheets;
  // Kept as a list and joined with the sheets in readInto, by relationship id.
  std::vector<std::pair<std::string, std::string>> targets;  // relationship id, target
  std::string styles;                                        // the styles part's target
  bool date1904 = false;
};

bool isTrue(const char* value) {
  return value != nullptr && (std::string_view(value) == "1" || std::string_view(value) == "true");
}

// Serves both workbook.xml and its relationships part, with the namespace telling whose element it
// is. One WorkbookState collects from the two.
void workbookStart(void* context, XalXmlName name, const XalXmlAttributes& attributes) {
  auto* state = static_cast<WorkbookState*>(context);
  if (name.space == kMainNs && name.local == "workbookPr") {
    state->date1904 = isTrue(xal::xml_reader::attribute(attributes, {}, "date1904"));
  } else if (name.space == kMainNs && name.local == "sheet") {
    const char* title = xal::xml_reader::attribute(attributes, {}, "name");
    const char* id = xal::xml_reader::attribute(attributes, kRelationNs, "id");
    state->sheets.push_back(SheetEntry{title != nullptr ? title : "", id != nullptr ? id : ""});
  } else if (name.space == kPackageRelationNs && name.local == "Relationship") {
    const char* id = xal::xml_reader::attribute(attributes, {}, "Id");
    const char* target = xal::xml_reader::attribute(attributes, {}, "Target");
    const char* type = xal::xml_reader::attribute(attributes, {}, "Type");
    if (id != nullptr && target != nullptr) state->targets.emplace_back(id, target);
    // No element of workbook.xml points to the styles part as a sheet element does to its
    // worksheet, so it is recognised by the type of its relationship.
    if (target != nullptr && type != nullptr && std::string_view(type).ends_with("/styles")) state->styles = target;
  }
}

// A relationship's target as a part name: relative to xl/ unless absolute.
std::string partName(std::string_view target) {
  // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both become
  // "xl/worksheets/sheet1.xml", the form in which the archive is searched.
  if (!target.empty() && target.front() == '/') return std::string(target.substr(1));
  return "xl/" + std::string(target);
}

XalSheetResult readPart(const XalZipArchive& archive, std::string_view name, bool required, std::string* xml,
                        std::string* error) {
  const XalZipEntry* entry = xal::zip_archive::find(archive, name);
  if (entry == nullptr) {
    // An optional part that is absent must look empty and not hold the text of an earlier one;
    // readStyles tests for that.
    xml->clear();
    if (!required) return XAL_SHEET_OK;
    *error = "it has no part " + std::string(name) + ", so it is no Excel workbook";
    return XAL_SHEET_CORRUPT;
  }
  return xal::zip_archive::extract(archive, *entry, xal::sheet::kMaxPartBytes, xml, error);
}

// The shared strings, parsed as their part is inflated: what they cost is
// what is kept of them, not the size of their XML.
XalSheetResult readSharedStrings(const XalZipArchive& archive, std::vector<std::string>* strings, std::string* error) {
  const XalZipEntry* entry = xal::zip_archive::find(archive, "xl/sharedStrings.xml");
  if (entry == nullptr || entry->size == 0) return XAL_SHEET_OK;  // an empty part holds no strings
  SharedState state;
  state.strings = strings;
  XalXmlListener listener{&state, sharedStart, sharedEnd, sharedText, &state.stop};
  const XalSheetResult result = xal::xml_reader::parsePart(archive, *entry, listener, error);
  // The callback's reason is more exact than what the parser can say about being stopped, so it
  // replaces it.
  if (state.stop != XAL_SHEET_OK) *error = state.error;
  return result;
}

// --- styles ---

struct StylesState {
  XalXlsxStyles* styles = nullptr;
  // xf elements also occur in cellStyleXfs, which a cell's s does not count; taking those in would
  // shift the style indexes.
  uint32_t cellXfsDepth = 0;  // inside <cellXfs>: its <xf> are the cells' styles
  XalSheetResult stop = XAL_SHEET_OK;
};

// A missing, malformed or too large number gives 0, which as a format id is the general format.
uint32_t numberAttribute(const XalXmlAttributes& attributes, std::string_view name) {
  const char* text = xal::xml_reader::attribute(attributes, {}, name);
  uint32_t value = 0;
  if (text == nullptr) return 0;
  const char* end = text + std::char_traits<char>::length(text);
  return std::from_chars(text, end, value).ptr == end ? value : 0;
}

void stylesStart(void* context, XalXmlName name, const XalXmlAttributes& attributes) {
  auto* state = static_cast<StylesState*>(context);
  if (name.space != kMainNs) return;
  if (name.local == "cellXfs") {
    ++state->cellXfsDepth;
  } else if (name.local == "xf" && state->cellXfsDepth > 0) {
    if (state->styles->formatOfStyle.size() >= xal::sheet::kMaxCells) {
      state->stop = XAL_SHEET_TOO_LARGE;
      return;
    }
    // Added even when numFmtId is missing, because the position in this list is the style's
    // number.
    state->styles->formatOfStyle.push_back(numberAttribute(attributes, "numFmtId"));
  } else if (name.local == "numFmt") {
    const char* code = xal::xml_reader::attribute(attributes, {}, "formatCode");
    // A format left out here does not stop the read; cells that use it are shown by an id without
    // a code.
    if (code == nullptr || state->styles->codes.size() >= xal::sheet::kMaxCells) return;
    state->styles->codes.emplace_back(numberAttribute(attributes, "numFmtId"), code);
  }
}

void stylesEnd(void* context, XalXmlName name) {
  auto* state = static_cast<StylesState*>(context);
  if (name.space == kMainNs && name.local == "cellXfs" && state->cellXfsDepth > 0) --state->cellXfsDepth;
}

XalSheetResult readStyles(const XalZipArchive& archive, const WorkbookState& workbook, XalXlsxStyles* styles,
                          std::string* error) {
  // Set before the styles part is looked for: it comes from workbook.xml and must hold even when
  // there is no such part.
  styles->date1904 = workbook.date1904;
  std::string xml;
  const std::string part = workbook.styles.empty() ? std::string("xl/styles.xml") : partName(workbook.styles);
  if (const XalSheetResult result = readPart(archive, part, false, &xml, error); result != XAL_SHEET_OK || xml.empty())
    return result;
  StylesState state;
  state.styles = styles;
  XalXmlListener listener{&state, stylesStart, stylesEnd, nullptr, &state.stop};
  const XalSheetResult result = xal::xml_reader::parse(xml, listener, error);
  if (state.stop != XAL_SHEET_OK) *error = "it has more cell styles than cells a workbook may hold";
  return result;
}

XalSheetResult readWorkbookParts(const XalZipArchive& archive, WorkbookState* state, std::string* error) {
  XalXmlListener listener{state, workbookStart, nullptr, nullptr, nullptr};
  std::string xml;
  for (const std::string_view part : {"xl/workbook.xml", "xl/_rels/workbook.xml.rels"}) {
    if (const XalSheetResult result = readPart(archive, part, true, &xml, error); result != XAL_SHEET_OK) return result;
    if (const XalSheetResult result = xal::xml_reader::parse(xml, listener, error); result != XAL_SHEET_OK)
      return result;
  }
  return XAL_SHEET_OK;
}

// One worksheet, from `xml` or else streamed from the part `entry` of `archive`.
XalSheetResult readWorksheetFrom(const XalZipArchive* archive, const XalZipEntry* entry, std::string_view xml,
                                 const std::vector<std::string>& sharedStrings, const XalXlsxStyles* styles,
                                 const std::string& name, const XalSheetSink& sink, uint64_t* cellsSoFar,
                                 std::string* error) {
  SheetState state;
  state.sink = &sink;
  state.name = name;
  state.shared = &sharedStrings;
  state.styles = styles;
  state.cells = *cellsSoFar;
  // No return lies between begin and end, so the sink sees its sheet closed even when the parse
  // fails.
  sink.begin(sink.context, name);
  XalXmlListener listener{&state, sheetStart, sheetEnd, sheetText, &state.stop, kKnown, std::size(kKnown)};
  const XalSheetResult result = archive != nullptr ? xal::xml_reader::parsePart(*archive, *entry, listener, error)
                                                   : xal::xml_reader::parse(xml, listener, error);
  // state.error is empty when the fault lies in the XML or the archive and not in a cell or row;
  // the message already in error is then left as it is.
  if (result != XAL_SHEET_OK && !state.error.empty()) *error = "sheet " + name + ": " + state.error;
  // Merges go over last because a worksheet lists them behind its rows, when the cells have
  // already been handed on.
  sink.end(sink.context, state.merges);
  *cellsSoFar = state.cells;
  return result;
}

}  // namespace

// For fewer than 8 bytes substr gives what there is, which compares unequal, so no length check is
// needed.
bool looksEncrypted(std::string_view bytes) { return bytes.substr(0, 8) == "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"; }

XalSheetResult readWorksheet(std::string_view xml, const std::vector<std::string>& sharedStrings, XalSheet* sheet,
                             std::string* error) {
  XalWorkbook workbook;
  XalSheetCollection collection{&workbook, {}};
  uint64_t cells = 0;
  const XalSheetResult result =
      readWorksheetInto(xml, sharedStrings, nullptr, sheet->name, xal::sheet::collector(&collection), &cells, error);
  // front() needs a sheet in the collection, which relies on begin having been called whatever the
  // parse gave. Cells read before a failure are moved over too, so the caller has to look at the
  // result first.
  sheet->cells = std::move(workbook.sheets.front().cells);
  sheet->merges = std::move(workbook.sheets.front().merges);
  return result;
}

XalSheetResult readWorksheetInto(std::string_view xml, const std::vector<std::string>& sharedStrings,
                                 const XalXlsxStyles* styles, const std::string& name, const XalSheetSink& sink,
                                 uint64_t* cellsSoFar, std::string* error) {
  // The null archive makes readWorksheetFrom parse xml and not a part.
  return readWorksheetFrom(nullptr, nullptr, xml, sharedStrings, styles, name, sink, cellsSoFar, error);
}

XalSheetResult read(const XalZipArchive& archive, XalWorkbook* workbook, std::string* error) {
  XalSheetCollection collection{workbook, {}};
  return readInto(archive, xal::sheet::collector(&collection), error);
}

XalSheetResult readInto(const XalZipArchive& archive, const XalSheetSink& sink, std::string* error) {
  WorkbookState parts;
  if (const XalSheetResult result = readWorkbookParts(archive, &parts, error); result != XAL_SHEET_OK) return result;
  std::vector<std::string> shared;
  // Strings and styles must be complete before the first worksheet, since a cell's string index
  // and style are resolved the moment the cell ends.
  if (const XalSheetResult result = readSharedStrings(archive, &shared, error); result != XAL_SHEET_OK) return result;
  XalXlsxStyles styles;
  if (const XalSheetResult result = readStyles(archive, parts, &styles, error); result != XAL_SHEET_OK) return result;
  uint64_t cells = 0;                                     // the whole workbook's, under one limit
  std::vector<std::pair<std::string, std::string>> read;  // part, sheet: each part is inflated once
  // The order is that of the sheet elements in workbook.xml, not of the relationships or the
  // archive. Sheets before a failing one have already gone to the sink, so a failure can follow
  // cells that were handed on.
  for (const SheetEntry& entry : parts.sheets) {
    std::string target;
    for (const auto& [id, path] : parts.targets) {
      if (id == entry.relation) target = partName(path);
    }
    for (const auto& [part, sheet] : read) {
      if (part != target) continue;
      *error = "sheets '" + sheet + "' and '" + entry.name + "' are both its part " + part +
               "; a workbook gives each sheet a part of its own";
      return XAL_SHEET_CORRUPT;
    }
    read.emplace_back(target, entry.name);
    const XalZipEntry* part = xal::zip_archive::find(archive, target);
    if (part == nullptr) {
      *error = "it has no part " + target + ", so it is no Excel workbook";
      return XAL_SHEET_CORRUPT;
    }
    // A worksheet is parsed as it is inflated: what it costs is what its table keeps.
    if (const XalSheetResult result =
            readWorksheetFrom(&archive, part, {}, shared, &styles, entry.name, sink, &cells, error);
        result != XAL_SHEET_OK) {
      return result;
    }
  }
  return XAL_SHEET_OK;
}

}  // namespace xal::xlsx_reader
