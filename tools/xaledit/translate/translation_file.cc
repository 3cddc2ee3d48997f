// The translators' sheet: its columns, and the catalog read from and written
// to them. Lists (comments, references) are one line each in their cell;
// the header is the row whose key and source are empty.
#include "tools/xaledit/translate/translation_file.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "tools/xaledit/platform/write_over.h"
#include "tools/xaledit/sheet/formats/workbook_file.h"
#include "tools/xaledit/sheet/formats/workbook_writers.h"
#include "tools/xaledit/translate/po_writer.h"

namespace xal::translation_file {

namespace {

// Turns a PO catalog into a sheet with a row for each message, turns such a sheet back into a
// catalog, and picks PO, CSV or workbook by the path. Writing runs from sheetOf through putMessage
// to one cell per non-empty field. Reading gathers cells by row in catalogOf and rebuilds each
// message in messageOf, so a change in how one side packs a field needs its match in the other.
// The values number the written columns from 0 and index kColumnNames and Row, with COLUMNS last
// as their count; columns read are found by name instead.
enum Column : uint32_t {
  KEY,
  SOURCE,
  COMMENTS,
  REFERENCES,
  TRANSLATION,
  FUZZY,
  NOTES,
  PREVIOUS_SOURCE,
  FLAGS,
  OBSOLETE,
  PREVIOUS_KEY,
  COLUMNS,
};

// In the order of Column. The reader lowers and trims a heading before comparing, so a name with a
// capital here would never match.
constexpr std::array<std::string_view, COLUMNS> kColumnNames = {
    "key",   "source",          "comments", "references", "translation",  "fuzzy",
    "notes", "previous source", "flags",    "obsolete",   "previous key",
};

// Serves both as the cell's text and as the flag looked for in a message's flags.
constexpr char kFuzzyMark[] = "fuzzy";
constexpr char kObsoleteMark[] = "obsolete";

std::string joined(const std::vector<std::string>& lines, std::string_view between) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += between;
    out += lines[i];
  }
  return out;
}

// Lines in one cell: a line break between them, and one more after a last line that is empty,
// so that a lone empty comment line ("#") is kept.
std::string linesCell(const std::vector<std::string>& lines) {
  std::string cell = joined(lines, "\n");
  if (!lines.empty() && lines.back().empty()) cell += '\n';
  return cell;
}

// Keeps empty parts, so "a,,b" gives three and "a," gives "a" and an empty one; an empty text
// gives none.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  size_t at = 0;
  for (;;) {
    const size_t end = text.find(separator, at);
    parts.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return parts;
}

// Undoes linesCell by dropping the one empty part after a final break: "a\n\n" gives "a" and an
// empty line, "\n" a single empty line. A stray break typed after "a" adds no line.
std::vector<std::string> cellLines(const std::string& cell) {
  std::vector<std::string> lines = split(cell, '\n');
  if (!cell.empty() && cell.back() == '\n') lines.pop_back();
  return lines;
}

// An empty text leaves no cell, which reads back as an empty field because a Row starts out empty.
void put(XalSheet* sheet, uint32_t row, Column column, const std::string& text) {
  if (text.empty()) return;
  sheet->cells.push_back(XalCell{row, column, XAL_CELL_TEXT, text});
}

// Puts the fields in column order, which keeps the sheet's cells sorted within the row.
void putMessage(XalSheet* sheet, uint32_t row, const XalPoMessage& message) {
  put(sheet, row, KEY, message.context);
  put(sheet, row, SOURCE, message.id);
  put(sheet, row, COMMENTS, linesCell(message.extractedComments));
  put(sheet, row, REFERENCES, linesCell(message.references));
  put(sheet, row, TRANSLATION, message.translation);
  put(sheet, row, FUZZY, xal::po_catalog::isFuzzy(message) ? kFuzzyMark : "");
  put(sheet, row, NOTES, linesCell(message.translatorComments));
  if (message.hasPreviousId) put(sheet, row, PREVIOUS_SOURCE, message.previousId);
  // The fuzzy mark has a column of its own. A lone mark that stands first is
  // left out of the other flags; any other place (or a second mark) and the
  // flags are written whole, so that they come back as they were.
  std::vector<std::string> flags = message.flags;
  // Flags "fuzzy, c-format" leave "c-format" here, while "c-format, fuzzy" stays whole. The test
  // for empty must come first, as the search starts one past the beginning.
  if (!flags.empty() && flags.front() == kFuzzyMark &&
      std::find(flags.begin() + 1, flags.end(), kFuzzyMark) == flags.end()) {
    flags.erase(flags.begin());
  }
  put(sheet, row, FLAGS, joined(flags, ", "));
  put(sheet, row, OBSOLETE, message.obsolete ? kObsoleteMark : "");
  if (message.hasPreviousContext) put(sheet, row, PREVIOUS_KEY, message.previousContext);
}

// Lowers ASCII letters only and trims spaces only, so " Fuzzy " matches the mark but a tab beside
// it would prevent that.
std::string lowerTrimmed(const std::string& text) {
  std::string out;
  for (const char c : text) out += c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
  const size_t start = out.find_first_not_of(' ');
  const size_t end = out.find_last_not_of(' ');
  return start == std::string::npos ? std::string() : out.substr(start, end - start + 1);
}

std::string cellPlace(const std::string& file, const XalSheet& sheet, uint32_t row, uint32_t column) {
  return file + ":" + (sheet.name.empty() ? std::string() : sheet.name + "!") + xal::sheet::cellName(row, column);
}

// One row's cells, by column.
using Row = std::array<std::string, COLUMNS>;

// Whether a key, previous source or previous key exists is judged by its cell having text. The two
// cell places are kept for messages about this row.
XalPoMessage messageOf(const Row& row, const std::string& keyCell, const std::string& translationCell) {
  XalPoMessage message;
  message.hasContext = !row[KEY].empty();
  message.context = row[KEY];
  message.id = row[SOURCE];
  message.extractedComments = cellLines(row[COMMENTS]);
  message.references = cellLines(row[REFERENCES]);
  message.translation = row[TRANSLATION];
  message.translatorComments = cellLines(row[NOTES]);
  message.hasPreviousId = !row[PREVIOUS_SOURCE].empty();
  message.previousId = row[PREVIOUS_SOURCE];
  message.hasPreviousContext = !row[PREVIOUS_KEY].empty();
  message.previousContext = row[PREVIOUS_KEY];
  // The flags were joined with ", ", so each part but the first starts with a space to strip;
  // parts that are blank are dropped.
  for (std::string& flag : split(row[FLAGS], ',')) {
    const size_t start = flag.find_first_not_of(' ');
    if (start != std::string::npos) message.flags.push_back(flag.substr(start));
  }
  // The fuzzy column decides: marked, the marks among the flags keep their
  // places, else one goes first; not marked, none is kept.
  if (lowerTrimmed(row[FUZZY]) == kFuzzyMark) {
    xal::po_catalog::setFuzzy(&message, true);
  } else {
    // Clearing the fuzzy cell is thus enough to unmark a message, even if its flags still list the
    // mark. Any other word in that cell, such as "yes", also counts as unmarked.
    std::erase(message.flags, std::string(kFuzzyMark));
  }
  message.obsolete = lowerTrimmed(row[OBSOLETE]) == kObsoleteMark;
  message.keyCell = keyCell;
  message.translationCell = translationCell;
  return message;
}

}  // namespace

bool isSheet(const std::string& path) { return xal::sheet::fileType(path) != XAL_SHEET_FILE_NONE; }

// Row 0 holds the column names, the catalog's header follows in row 1 if there is one, then the
// messages in their order. Cells come out row by row, as catalogOf needs them.
XalSheet sheetOf(const XalPoCatalog& catalog) {
  XalSheet sheet;
  sheet.name = kSheetName;
  for (uint32_t column = 0; column < COLUMNS; ++column) {
    sheet.cells.push_back(XalCell{0, column, XAL_CELL_TEXT, std::string(kColumnNames[column])});
  }
  uint32_t row = 1;
  if (catalog.hasHeader) putMessage(&sheet, row++, catalog.header);
  for (const XalPoMessage& message : catalog.messages) putMessage(&sheet, row++, message);
  return sheet;
}

// Needs the cells grouped by row with row 0 first, since it walks them once. On failure the
// catalog may already hold the rows read before the bad one.
XalPoResult catalogOf(const XalSheet& sheet, const std::string& file, XalPoCatalog* catalog, XalPoError* error) {
  *catalog = XalPoCatalog{};
  catalog->name = file;
  std::array<int64_t, COLUMNS> columnOf;
  // -1 marks a column not found; the signed, wider type keeps it from equalling a real column
  // number.
  columnOf.fill(-1);
  size_t at = 0;
  for (; at < sheet.cells.size() && sheet.cells[at].row == 0; ++at) {
    const std::string name = lowerTrimmed(sheet.cells[at].text);
    for (uint32_t column = 0; column < COLUMNS; ++column) {
      // Columns may stand in any order, and the first of two with the same name wins; unknown
      // names are passed over.
      if (name == kColumnNames[column] && columnOf[column] < 0) columnOf[column] = sheet.cells[at].column;
    }
  }
  // The other columns may be missing, and their fields then come out empty. Past this check the
  // key and translation columns are real numbers, so the casts below hold.
  if (columnOf[KEY] < 0 || columnOf[SOURCE] < 0 || columnOf[TRANSLATION] < 0) {
    error->message = "its first row names no key, source and translation columns: it is no translators' sheet";
    return XAL_PO_MALFORMED;
  }
  // One turn per row that has cells; a row without any makes no message.
  while (at < sheet.cells.size()) {
    const uint32_t rowNumber = sheet.cells[at].row;
    Row row;
    for (; at < sheet.cells.size() && sheet.cells[at].row == rowNumber; ++at) {
      for (uint32_t column = 0; column < COLUMNS; ++column) {
        if (columnOf[column] == sheet.cells[at].column) row[column] = sheet.cells[at].text;
      }
    }
    XalPoMessage message = messageOf(row, cellPlace(file, sheet, rowNumber, static_cast<uint32_t>(columnOf[KEY])),
                                     cellPlace(file, sheet, rowNumber, static_cast<uint32_t>(columnOf[TRANSLATION])));
    // An obsolete row with neither key nor source stays an ordinary message, so it cannot take the
    // header's place.
    if (!message.hasContext && message.id.empty() && !message.obsolete) {
      if (catalog->hasHeader) {
        error->message = message.keyCell + ": a second header row: only one row may have neither key nor source";
        return XAL_PO_MALFORMED;
      }
      catalog->hasHeader = true;
      catalog->header = std::move(message);
      continue;
    }
    catalog->messages.push_back(std::move(message));
  }
  return XAL_PO_OK;
}

// The reading options apply to PO files only; a sheet is read without them.
XalPoResult read(const std::string& path, XalPoCatalog* catalog, XalPoError* error, const XalPoReading& reading) {
  if (!isSheet(path)) return xal::po_reader::readFile(path, catalog, error, reading);
  *error = XalPoError{};
  XalWorkbook workbook;
  const XalSheetResult result = xal::sheet::readFile(path, &workbook, &error->message);
  if (result != XAL_SHEET_OK) {
    if (error->message.empty()) error->message = "cannot read it as a workbook";
    return result == XAL_SHEET_UNREADABLE  ? XAL_PO_UNREADABLE
           : result == XAL_SHEET_TOO_LARGE ? XAL_PO_TOO_LARGE
                                           : XAL_PO_MALFORMED;
  }
  const XalSheet* chosen = nullptr;
  // The first sheet is the fallback, and one named kSheetName replaces it wherever it stands; if
  // several bear that name, the last is taken.
  for (const XalSheet& sheet : workbook.sheets) {
    if (sheet.name == kSheetName || chosen == nullptr) chosen = &sheet;
  }
  if (chosen == nullptr) {
    error->message = "it holds no sheet";
    return XAL_PO_MALFORMED;
  }
  const XalPoResult read = catalogOf(*chosen, path, catalog, error);
  if (read == XAL_PO_OK) catalog->name = path;
  return read;
}

// All bytes are built before the target is touched, so a failed conversion leaves the file as it
// was.
bool write(const std::string& path, const XalPoCatalog& catalog, std::string* error) {
  std::string bytes;
  const XalSheetFileType type = xal::sheet::fileType(path);
  if (type == XAL_SHEET_FILE_NONE) {
    bytes = xal::po_writer::write(catalog);
  } else if (type == XAL_SHEET_FILE_CSV) {
    bytes = xal::sheet::writeCsv(sheetOf(catalog));
  } else {
    if (!xal::sheet::writes(type)) {
      *error = "this build writes no workbooks of that kind";
      return false;
    }
    std::vector<XalWriteFault> faults;
    // Only the first fault is reported, as the error holds one text.
    if (!xal::sheet::writeWorkbook({sheetOf(catalog)}, type, &bytes, &faults)) {
      *error = faults.empty() ? "cannot write it" : faults.front().why;
      return false;
    }
  }
  bool changed = false;
  return put(path, bytes, &changed, error);
}

// True means the file now holds these bytes; `changed` tells whether it had to be written for
// that. It is false both on failure and when the contents already matched.
bool put(const std::string& path, std::string_view bytes, bool* changed, std::string* error) {
  XalWriteTarget target;
  *changed = false;
  if (!xal::write_over::look(path, &target, error)) return false;
  // The translate commands take no --force: a read-only file is written as any other.
  const XalWriteOutcome outcome = xal::write_over::write(target, bytes, XalWriteRules{"translate", true, ""});
  if (outcome.result == XAL_WRITE_UNCHANGED) return true;
  *changed = outcome.result == XAL_WRITE_WRITTEN;
  if (!*changed) *error = outcome.why;
  return *changed;
}

}  // namespace xal::translation_file
