// .ods and .xlsx written with the smallest set of parts that spreadsheet
// programs open: the zip container, the sheets and what names them. Text
// cells keep every blank (<text:s/> in .ods, xml:space in .xlsx), so they
// read back exactly.
#include "tools/xaledit/sheet/formats/workbook_writers.h"

#include "tools/xaledit/sheet/container/zip_archive.h"

namespace xal::sheet {

namespace {

// Builds .ods and .xlsx files in memory from sheets of cells, and passes CSV on to writeCsv. For a
// workbook, writeWorkbook first lets findFaults look through the cells; if there are no faults,
// odsParts or xlsxParts makes the XML parts and the zip container packs them into `out`. Both
// formats write plain integers as numbers and other cells as text. The sheet writers walk the
// cells once with an index that only moves forward, so cells must come sorted by row, then column,
// with no place used twice.
constexpr size_t kExcelCellLimit = 32767;  // characters Excel keeps in one cell

// The first character that XML 1.0 cannot hold (a control character but tab and line feed), or npos.
size_t controlAt(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, because where char is signed the bytes of UTF-8 text from 0x80 up would be
    // negative and pass for control characters.
    const auto c = static_cast<unsigned char>(text[i]);
    // A carriage return is refused too, so a text with CR LF line ends is reported as a fault.
    if (c < 0x20 && c != '\t' && c != '\n') return i;
  }
  return std::string::npos;
}

// Quotes are escaped because sheet names go through here into attribute values. Each input
// character is handled once, so the "&" of an entity just written is not escaped again, and UTF-8
// bytes pass through unchanged.
void appendEscaped(std::string* out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        *out += "&amp;";
        break;
      case '<':
        *out += "&lt;";
        break;
      case '>':
        *out += "&gt;";
        break;
      case '"':
        *out += "&quot;";
        break;
      default:
        out->push_back(c);
    }
  }
}

// --- .ods ---

// A paragraph's text: blanks that the format would collapse or drop as <text:s/>, tabs as <text:tab/>.
void appendOdsLine(std::string* out, std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // A blank stays plain only between two other characters. In "a  b" the first blank is written
    // as it is and the second, which follows a blank, as <text:s/>; a blank at either end of the
    // line is always <text:s/>.
    if (c == '\t') {
      *out += "<text:tab/>";
    } else if (c == ' ' && (i == 0 || line[i - 1] == ' ' || i + 1 == line.size())) {
      *out += "<text:s/>";
    } else {
      appendEscaped(out, std::string_view(&c, 1));
    }
  }
}

void appendOdsCell(std::string* out, const XalCell& cell) {
  // The number goes in twice: office:value is what a reader calculates with, the paragraph is what
  // the cell shows.
  if (isPlainInteger(cell.text)) {
    *out += "<table:table-cell office:value-type=\"float\" office:value=\"" + cell.text + "\"><text:p>" + cell.text +
            "</text:p></table:table-cell>";
    return;
  }
  *out += "<table:table-cell office:value-type=\"string\">";
  // One paragraph for each line, which ods_reader joins again with line breaks. "a\nb" gives two
  // paragraphs, and a line break at the end gives an empty last one, so it is not lost. An empty
  // text still gets one paragraph.
  for (size_t start = 0;;) {
    const size_t end = cell.text.find('\n', start);
    *out += "<text:p>";
    // For the last line `end` is npos, and the oversized length is cut by substr to what is left.
    appendOdsLine(out, std::string_view(cell.text).substr(start, end - start));
    *out += "</text:p>";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  *out += "</table:table-cell>";
}

void appendOdsSheet(std::string* out, const XalSheet& sheet) {
  *out += "<table:table table:name=\"";
  appendEscaped(out, sheet.name);
  *out += "\">";
  size_t at = 0;
  // A cell's place in .ods follows from its order alone, so gaps have to be written out. With
  // cells at row 0, column 0 and row 2, column 1, row 1 becomes an empty row, and row 2 starts
  // with an empty cell.
  for (uint32_t row = 0; at < sheet.cells.size(); ++row) {
    *out += "<table:table-row>";
    for (uint32_t column = 0; at < sheet.cells.size() && sheet.cells[at].row == row; ++column) {
      if (sheet.cells[at].column == column) {
        appendOdsCell(out, sheet.cells[at++]);
      } else {
        *out += "<table:table-cell/>";
      }
    }
    *out += "</table:table-row>";
  }
  *out += "</table:table>";
}

std::vector<XalZipPart> odsParts(const std::vector<XalSheet>& sheets) {
  std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
      "<office:body><office:spreadsheet>";
  for (const XalSheet& sheet : sheets) appendOdsSheet(&content, sheet);
  content += "</office:spreadsheet></office:body></office:document-content>\n";
  const std::string manifest =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
      "manifest:version=\"1.2\">"
      "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
      "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
      "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
      "</manifest:manifest>\n";
  // OpenDocument wants mimetype as the first entry of the archive, so that a program can tell the
  // type from the file's first bytes. The order of this list matters for that.
  return {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
          {"content.xml", content, false},
          {"META-INF/manifest.xml", manifest, false}};
}

// --- .xlsx ---

// Excel's own escape for a literal "_xHHHH_", so that it is not read as one.
void appendXlsxText(std::string* out, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // Any "_x" is enough, whether or not four hex digits follow. The underscore becomes its own
    // escape and the "x" is written on the next turn: "_x0041_" comes out as "_x005F_x0041_",
    // which reads back as the text it was.
    if (text[i] == '_' && i + 1 < text.size() && text[i + 1] == 'x') {
      *out += "_x005F_";
      continue;
    }
    appendEscaped(out, std::string_view(&text[i], 1));
  }
}

void appendXlsxSheet(std::string* out, const XalSheet& sheet) {
  *out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  size_t at = 0;
  while (at < sheet.cells.size()) {
    // Rows and cells carry their own position here, so empty ones are left out, unlike in .ods.
    // Rows count from 0 in XalCell and from 1 in the file: row 2 is written as r="3".
    const uint32_t row = sheet.cells[at].row;
    *out += "<row r=\"" + std::to_string(row + 1) + "\">";
    for (; at < sheet.cells.size() && sheet.cells[at].row == row; ++at) {
      const XalCell& cell = sheet.cells[at];
      const std::string name = cellName(cell.row, cell.column);
      if (isPlainInteger(cell.text)) {
        *out += "<c r=\"" + name + "\"><v>" + cell.text + "</v></c>";
      } else {
        *out += "<c r=\"" + name + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">";
        // Line breaks stay inside the one text element; xml:space keeps the blanks at its ends.
        appendXlsxText(out, cell.text);
        *out += "</t></is></c>";
      }
    }
    *out += "</row>";
  }
  *out += "</sheetData></worksheet>\n";
}

std::vector<XalZipPart> xlsxParts(const std::vector<XalSheet>& sheets) {
  std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
  std::string workbook =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
  std::string relations =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  std::vector<XalZipPart> parts;
  for (size_t i = 0; i < sheets.size(); ++i) {
    // This number ties a sheet's entries together: part name, content type, sheetId and
    // relationship id must agree, or the workbook would point at a sheet that is not there. The
    // first sheet is sheet1.xml with rId1.
    const std::string n = std::to_string(i + 1);
    types += "<Override PartName=\"/xl/worksheets/sheet" + n +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    workbook += "<sheet name=\"";
    appendEscaped(&workbook, sheets[i].name);
    workbook += "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    relations += "<Relationship Id=\"rId" + n +
                 "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                 "Target=\"worksheets/sheet" +
                 n + ".xml\"/>";
    std::string sheet;
    appendXlsxSheet(&sheet, sheets[i]);
    parts.push_back({"xl/worksheets/sheet" + n + ".xml", sheet, false});
  }
  types += "</Types>\n";
  workbook += "</sheets></workbook>\n";
  relations += "</Relationships>\n";
  // The entry point of the package, leading to xl/workbook.xml. Its rId1 does not clash with the
  // first sheet's, since ids count only within their own .rels part.
  const std::string root =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"xl/workbook.xml\"/></Relationships>\n";
  // Put in front only now because the loop above was still adding to these texts; the parts hold
  // the finished ones.
  parts.insert(parts.begin(), {{"[Content_Types].xml", types, false},
                               {"_rels/.rels", root, false},
                               {"xl/workbook.xml", workbook, false},
                               {"xl/_rels/workbook.xml.rels", relations, false}});
  return parts;
}

void findFaults(const std::vector<XalSheet>& sheets, XalSheetFileType type, std::vector<XalWriteFault>* faults) {
  for (size_t s = 0; s < sheets.size(); ++s) {
    for (const XalCell& cell : sheets[s].cells) {
      // At most one fault for each cell: a control character hides an excessive length. The search
      // goes on after a fault, so the caller gets them all at once, with sheet, row and column
      // counted from 0.
      if (controlAt(cell.text) != std::string::npos) {
        faults->push_back({s, cell.row, cell.column, "a control character, which a workbook cannot hold"});
      } else if (type == XAL_SHEET_FILE_XLSX && cell.text.size() > kExcelCellLimit) {
        faults->push_back({s, cell.row, cell.column,
                           "more than the " + std::to_string(kExcelCellLimit) + " characters Excel keeps in a cell"});
      }
    }
  }
}

}  // namespace

// To be asked before writeWorkbook, which does not check the type itself: whatever is neither CSV
// nor .ods is built as .xlsx there.
bool writes(XalSheetFileType type) {
  return type == XAL_SHEET_FILE_ODS || type == XAL_SHEET_FILE_XLSX || type == XAL_SHEET_FILE_CSV;
}

bool writeWorkbook(const std::vector<XalSheet>& sheets, XalSheetFileType type, std::string* out,
                   std::vector<XalWriteFault>* faults) {
  // A CSV holds one table, so only the first sheet is written, without the workbook fault checks.
  // No sheets give an empty file.
  if (type == XAL_SHEET_FILE_CSV) {
    *out = sheets.empty() ? std::string() : writeCsv(sheets.front());
    return true;
  }
  findFaults(sheets, type, faults);
  // `faults` must come in empty, since an entry left from before also stops the writing. On this
  // path `out` is not touched; false with no faults means that packing the zip failed.
  if (!faults->empty()) return false;
  return xal::zip_archive::write(type == XAL_SHEET_FILE_ODS ? odsParts(sheets) : xlsxParts(sheets), out);
}

}  // namespace xal::sheet
