// The sheet readers: CSV quoting and encodings, and the zip container of
// workbooks with the faults a damaged or hostile file brings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tools/xaledit/sheet/container/zip_archive.h"
#include "tools/xaledit/sheet/formats/csv_reader.h"
#include "tools/xaledit/sheet/formats/ods_reader.h"
#include "tools/xaledit/sheet/formats/text_encoding.h"
#include "tools/xaledit/sheet/formats/workbook_file.h"
#include "tools/xaledit/sheet/formats/workbook_writers.h"
#include "tools/xaledit/sheet/formats/xlsx_reader.h"
#include "tools/xaledit/sheet/mapping/sheet_sources.h"

namespace {

// A sheet's cells as "A1=text" items, for comparisons that show every cell.
std::vector<std::string> cellsOf(const XalSheet& sheet) {
  // A row or column number in a cell counts from 0, so the cell {0, 0} is named A1. The items keep
  // the order in which the sheet stores its cells, so comparing two lists checks that order as
  // well as the texts.
  std::vector<std::string> cells;
  for (const XalCell& cell : sheet.cells)
    cells.push_back(xal::sheet::cellName(cell.row, cell.column) + "=" + cell.text);
  return cells;
}

// A failed read is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The caller still gets whatever the sheet holds, so its own comparison runs and may fail
// too.
XalSheet readCsv(const std::string& bytes, char delimiter = ',') {
  XalSheet sheet;
  std::string error;
  EXPECT_EQ(xal::csv_reader::read(bytes, delimiter, &sheet, &error), XAL_SHEET_OK) << error;
  return sheet;
}

// The cells list holds no entry for an empty field. Its place shows only as a gap between the
// names that are listed.
struct CsvCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> cells;
};

// In the case of empty cells and rows, ",b" leaves A1 out and puts b in B1. The blank line still
// counts as row 2, and ",,c" skips two columns, so c lands in C3 and not in A2 or C2.
TEST(SheetCsv, QuotingLineBreaksAndEmptyCells) {
  const CsvCase cases[] = {
      {"plain", "a,b\r\nc,d\r\n", {"A1=a", "B1=b", "A2=c", "B2=d"}},
      {"quoted comma", "\"a,b\",c\n", {"A1=a,b", "B1=c"}},
      {"doubled quote", "\"say \"\"hi\"\"\"\n", {"A1=say \"hi\""}},
      {"line break in quotes", "\"one\ntwo\",x\n", {"A1=one\ntwo", "B1=x"}},
      {"CR LF in quotes kept", "\"one\r\ntwo\"\r\n", {"A1=one\r\ntwo"}},
      {"quote inside a plain field", "ab\"c,d\n", {"A1=ab\"c", "B1=d"}},
      {"empty cells and rows", ",b\n\n,,c", {"B1=b", "C3=c"}},
      {"no final line end", "a", {"A1=a"}},
      {"blanks kept", " a , b \n", {"A1= a ", "B1= b "}},
  };
  for (const CsvCase& c : cases) {
    // The loop keeps going after a failure, so the trace is what ties a failed comparison to its
    // case.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cellsOf(readCsv(c.bytes)), c.cells);
  }
}

TEST(SheetCsv, AnUnclosedQuoteIsAnErrorNamingItsLine) {
  XalSheet sheet;
  std::string error;
  EXPECT_EQ(xal::csv_reader::read("a\nb,\"open\nstill", ',', &sheet, &error), XAL_SHEET_CORRUPT);
  EXPECT_EQ(error, "the quote that opens a field on line 2 is never closed");
}

// The first record alone decides: "a;b;c" gives the semicolon although the next line has four
// commas. The quoted field has two semicolons against a single comma outside it, and the comma
// wins. A record with no delimiter at all falls back to the comma.
TEST(SheetCsv, TheDelimiterIsGuessedFromTheFirstRecord) {
  EXPECT_EQ(xal::csv_reader::guessDelimiter("a,b,c\n"), ',');
  EXPECT_EQ(xal::csv_reader::guessDelimiter("a;b;c\nx,y,z,w,v\n"), ';');
  EXPECT_EQ(xal::csv_reader::guessDelimiter("a\tb\n"), '\t');
  EXPECT_EQ(xal::csv_reader::guessDelimiter("\"a;b;c\",d\n"), ',');  // not inside quotes
  EXPECT_EQ(xal::csv_reader::guessDelimiter("single\n"), ',');
}

// The encoding field serves twice: it is the answer expected of detect and the encoding handed to
// toUtf8. A wrong detection therefore does not spoil the check of the conversion.
struct EncodingCase {
  const char* name;
  std::string bytes;
  XalEncoding encoding;
  std::string utf8;
};

// Bytes that contain zeros are built with an explicit length, because a plain literal would end at
// the first zero. Some literals are split in two because a hex escape takes in every hex digit
// after it: an "a" right behind \xBF would become part of the escape. A surrogate without its
// partner becomes the replacement character U+FFFD, and the text after it is kept.
TEST(SheetEncoding, ExportsInEveryEncodingBecomeUtf8) {
  const EncodingCase cases[] = {
      {"UTF-8", "caf\xC3\xA9", XAL_ENCODING_UTF8, "caf\xC3\xA9"},
      {"UTF-8 with BOM",
       "\xEF\xBB\xBF"
       "a",
       XAL_ENCODING_UTF8, "a"},
      {"UTF-16LE with BOM",
       std::string("\xFF\xFE"
                   "a\0\xE9\0",
                   6),
       XAL_ENCODING_UTF16LE, "a\xC3\xA9"},
      {"UTF-16BE with BOM", std::string("\xFE\xFF\0a\0\xE9", 6), XAL_ENCODING_UTF16BE, "a\xC3\xA9"},
      {"UTF-16LE without BOM", std::string("a\0b\0c\0d\0", 8), XAL_ENCODING_UTF16LE, "abcd"},
      {"surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), XAL_ENCODING_UTF16LE, "\xF0\x9F\x98\x80"},
      {"lone surrogate",
       std::string("\xFF\xFE\x3D\xD8"
                   "a\0",
                   6),
       XAL_ENCODING_UTF16LE,
       "\xEF\xBF\xBD"
       "a"},
      {"Windows-1252", "caf\xE9 \x80 \x93q\x94", XAL_ENCODING_WINDOWS1252,
       "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D"},
  };
  for (const EncodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(xal::text_encoding::detect(c.bytes), c.encoding);
    std::string utf8, error;
    // The bytes still carry their byte order mark here, so the conversion itself has to drop it:
    // the marked UTF-8 case gives "a" alone.
    EXPECT_TRUE(xal::text_encoding::toUtf8(c.bytes, c.encoding, &utf8, &error)) << error;
    EXPECT_EQ(utf8, c.utf8);
  }
}

// The reader gets the raw UTF-16 bytes and no word about their encoding, so it has to find and
// convert it by itself before it looks for tabs and line ends.
TEST(SheetCsv, AUtf16ExportReadsAsItsText) {
  const std::string text = "a\tb\r\n";
  std::string wide = "\xFF\xFE";
  // The braces make a string of two characters, the letter and a zero, which is UTF-16 with the
  // low byte first. This works only for ASCII text. The 5 characters here become 10 bytes after
  // the 2 of the mark.
  for (const char c : text) wide += std::string{c, '\0'};
  EXPECT_EQ(cellsOf(readCsv(wide, '\t')), (std::vector<std::string>{"A1=a", "B1=b"}));
}

// --- workbooks ---

std::string workbookOf(XalSheetFileType type, const std::vector<XalSheet>& sheets) {
  // A failed write is recorded but does not stop the test, and the bytes are returned in any case.
  // The list of faults is not looked at.
  std::string bytes;
  std::vector<XalWriteFault> faults;
  EXPECT_TRUE(xal::sheet::writeWorkbook(sheets, type, &bytes, &faults));
  return bytes;
}

// The workbook is dropped on return, so this suits the tests that look only at the result and the
// error text.
XalSheetResult readWorkbook(const std::string& bytes, XalSheetFileType type, std::string* error) {
  XalWorkbook workbook;
  return xal::sheet::readBytes(bytes, type, &workbook, error);
}

const XalSheet kSheet{"talk", {{0, 0, XAL_CELL_TEXT, "identifier"}, {1, 0, XAL_CELL_TEXT, std::string(4000, 'x')}}};

// The texts are ones a file format could easily change: blanks at the ends and in runs, markup
// characters, an empty line, and a literal _x0041_, which would read back from .xlsx as "A" if it
// were written without an escape.
TEST(SheetWorkbook, WrittenWorkbooksReadBackCellForCell) {
  const XalSheet sheet{"deaths",
                       {{0, 0, XAL_CELL_TEXT, "  two  blanks  "},
                        {0, 2, XAL_CELL_TEXT, "a & <b> \"c\" _x0041_"},
                        {1, 1, XAL_CELL_TEXT, "12"},
                        {2, 0, XAL_CELL_TEXT, "line\n\n next"},
                        {2, 1, XAL_CELL_TEXT, "007"}}};
  for (const XalSheetFileType type : {XAL_SHEET_FILE_ODS, XAL_SHEET_FILE_XLSX}) {
    SCOPED_TRACE(type);
    XalWorkbook workbook;
    std::string error;
    ASSERT_EQ(xal::sheet::readBytes(workbookOf(type, {sheet}), type, &workbook, &error), XAL_SHEET_OK) << error;
    ASSERT_EQ(workbook.sheets.size(), 1u);
    EXPECT_EQ(workbook.sheets[0].name, "deaths");
    EXPECT_EQ(cellsOf(workbook.sheets[0]), cellsOf(sheet));
    // The indexes count stored cells row by row, and gaps take no index: 0 is A1, 1 is C1, 2 is
    // B2, 3 is A3 and 4 is B3. Both cells went in as text, so the type read back shows what the
    // writer chose.
    EXPECT_EQ(workbook.sheets[0].cells[2].type, XAL_CELL_NUMBER);  // "12" is stored as a number
    EXPECT_EQ(workbook.sheets[0].cells[4].type, XAL_CELL_TEXT);    // "007" would not show as itself
  }
}

TEST(SheetWorkbook, XlsxCellsAreReadByTheirType) {
  // References may be missing. The cell after B2 has none and becomes C2, and the second row has
  // none and becomes row 3. A3 has a formula but no stored value, so it is kept with an empty
  // text. The runs of D3 are joined to "inline", without the phonetic text beside them.
  const std::string xml =
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
      "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>1</v></c><c t=\"n\"><v>3.0</v></c><c r=\"E2\" t=\"b\"><v>1</v></c></row>"
      "<row><c r=\"A3\"><f>1+1</f></c><c r=\"B3\" t=\"str\"><f>A1</f><v>x_x000D_y</v></c>"
      "<c r=\"C3\" t=\"e\"><v>#DIV/0!</v></c><c r=\"D3\" t=\"inlineStr\"><is><r><t>in</t></r><r><t>line</t></r>"
      "<rPh><t>phonetic</t></rPh></is></c></row></sheetData></worksheet>";
  XalSheet sheet;
  std::string error;
  // Shared strings are counted from 0, so the index 1 stored in B2 gives "one".
  ASSERT_EQ(xal::xlsx_reader::readWorksheet(xml, {"zero", "one"}, &sheet, &error), XAL_SHEET_OK) << error;
  EXPECT_EQ(cellsOf(sheet),
            (std::vector<std::string>{"B2=one", "C2=3.0", "E2=TRUE", "A3=", "B3=x\ry", "C3=#DIV/0!", "D3=inline"}));
  // The test stops here if the count is wrong, since the indexes below would then reach past the
  // end or name other cells.
  ASSERT_EQ(sheet.cells.size(), 7u);
  EXPECT_EQ(sheet.cells[1].type, XAL_CELL_NUMBER);
  EXPECT_EQ(sheet.cells[3].type, XAL_CELL_NO_VALUE);
  EXPECT_EQ(sheet.cells[5].type, XAL_CELL_ERROR);
  // An index beyond the shared strings makes the worksheet corrupt. It is not read as an empty
  // cell.
  EXPECT_EQ(
      xal::xlsx_reader::readWorksheet("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                      "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>9</v></c></row></sheetData>"
                                      "</worksheet>",
                                      {"zero"}, &sheet, &error),
      XAL_SHEET_CORRUPT);
  EXPECT_NE(error.find("shared string 9"), std::string::npos) << error;
}

// Workbooks name their namespaces by prefixes of their own choosing; a
// reader goes by the namespace each prefix is declared for, wherever it is.
TEST(SheetWorkbook, ElementsAreKnownByTheNamespaceTheirPrefixIsDeclaredFor) {
  const std::string office = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
  const std::string table = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
  const std::string text = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
  // The wrapper itself uses the prefix o, so the declarations passed in must bind it, or the
  // document is damaged XML.
  const auto content = [](const std::string& declarations, const std::string& body) {
    return "<o:document-content " + declarations + "><o:body><o:spreadsheet>" + body +
           "</o:spreadsheet></o:body></o:document-content>";
  };
  const std::string usual = "xmlns:o=\"" + office + "\" xmlns:t=\"" + table + "\" xmlns:p=\"" + text + "\"";
  // The second cell is repeated twice, so one element fills both B1 and C1.
  const std::string row =
      "<t:table t:name=\"deaths\"><t:table-row><t:table-cell o:value-type=\"float\" o:value=\"1\"><p:p>1</p:p>"
      "</t:table-cell><t:table-cell t:number-columns-repeated=\"2\"><p:p>x</p:p></t:table-cell></t:table-row>"
      "</t:table>";
  struct Case {
    const char* name;
    std::string xml;
    std::vector<std::string> cells;
  };
  // In the third case the prefix t means something else on one cell only. That element is no table
  // cell and takes up no column, so "again" lands in B1 and not in C1, and t has its first meaning
  // back once the element ends. In the last case the familiar prefix table is bound elsewhere, so
  // its "notes" is not a sheet.
  const Case cases[] = {
      {"prefixes of its own", content(usual, row), {"A1=1", "B1=x", "C1=x"}},
      {"declared on an inner element",
       "<o:document-content xmlns:o=\"" + office + "\"><o:body xmlns:t=\"" + table + "\"><o:spreadsheet xmlns:p=\"" +
           text + "\">" + row + "</o:spreadsheet></o:body></o:document-content>",
       {"A1=1", "B1=x", "C1=x"}},
      {"a prefix declared again for another namespace",
       content(usual,
               "<t:table t:name=\"deaths\"><t:table-row><t:table-cell><p:p>kept</p:p></t:table-cell>"
               "<t:table-cell xmlns:t=\"urn:elsewhere\"><p:p>foreign</p:p></t:table-cell>"
               "<t:table-cell><p:p>again</p:p></t:table-cell></t:table-row></t:table>"),
       {"A1=kept", "B1=again"}},
      {"the usual prefix for another namespace",
       content(usual + " xmlns:table=\"urn:elsewhere\"",
               "<table:table table:name=\"notes\"/><t:table t:name=\"deaths\"><t:table-row><t:table-cell>"
               "<p:p>1</p:p></t:table-cell></t:table-row></t:table>"),
       {"A1=1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XalWorkbook workbook;
    std::string error;
    ASSERT_EQ(xal::ods_reader::readContent(c.xml, &workbook, &error), XAL_SHEET_OK) << error;
    // This count is what shows that the foreign "notes" element made no sheet.
    ASSERT_EQ(workbook.sheets.size(), 1u);
    EXPECT_EQ(workbook.sheets[0].name, "deaths");
    EXPECT_EQ(cellsOf(workbook.sheets[0]), c.cells);
  }
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  // In the last case the inner default namespace covers the cell and the value inside it, so the 8
  // is never read and makes no B1.
  const Case worksheets[] = {
      {"the default namespace",
       "<worksheet xmlns=\"" + main +
           "\"><sheetData><row r=\"1\"><c><v>7</v></c></row>"
           "</sheetData></worksheet>",
       {"A1=7"}},
      {"a prefix",
       "<x:worksheet xmlns:x=\"" + main +
           "\"><x:sheetData><x:row r=\"1\"><x:c><x:v>7</x:v></x:c></x:row>"
           "</x:sheetData></x:worksheet>",
       {"A1=7"}},
      {"another default inside",
       "<worksheet xmlns=\"" + main +
           "\"><sheetData><row r=\"1\"><c><v>7</v></c>"
           "<c xmlns=\"urn:elsewhere\"><v>8</v></c></row></sheetData></worksheet>",
       {"A1=7"}},
  };
  for (const Case& c : worksheets) {
    SCOPED_TRACE(c.name);
    XalSheet sheet;
    std::string error;
    ASSERT_EQ(xal::xlsx_reader::readWorksheet(c.xml, {}, &sheet, &error), XAL_SHEET_OK) << error;
    EXPECT_EQ(cellsOf(sheet), c.cells);
  }
}

// A prefix must be declared for elements and for attributes alike. In the third case t is
// declared, but on an element that has already closed, so it no longer holds for the sibling after
// it.
TEST(SheetWorkbook, APrefixThatNothingDeclaresIsDamagedXml) {
  const std::string office = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
  const std::string cases[] = {
      "<o:document-content xmlns:o=\"" + office + "\">\n<o:body><t:table/></o:body></o:document-content>",
      "<o:document-content xmlns:o=\"" + office + "\">\n<o:body t:name=\"x\"/></o:document-content>",
      "<o:document-content xmlns:o=\"" + office +
          "\">\n<o:body><o:spreadsheet xmlns:t=\"urn:t\"/><t:table/>"
          "</o:body></o:document-content>",
  };
  for (const std::string& xml : cases) {
    SCOPED_TRACE(xml);
    XalWorkbook workbook;
    std::string error;
    EXPECT_EQ(xal::ods_reader::readContent(xml, &workbook, &error), XAL_SHEET_CORRUPT);
    EXPECT_EQ(error, "its XML is damaged (unbound prefix at line 2)");
  }
}

TEST(SheetWorkbook, XlsxEscapesAreReadWhereTheyAreWhole) {
  // An escape is an underscore, an x, four hex digits in either letter case and a closing
  // underscore. Anything short of that stays as it is. In "__x0041_" the first underscore starts
  // no escape and is kept, and the search goes on at the second, which gives "_A".
  const std::pair<const char*, const char*> cases[] = {
      {"x_x000D_y", "x\ry"}, {"_x0041__x0042_", "AB"},  {"__x0041_", "_A"},
      {"a_", "a_"},          {"_x004", "_x004"},        {"_x004G_", "_x004G_"},
      {"_x0041", "_x0041"},  {"_x00e9_!", "\xC3\xA9!"}, {"no marks at all", "no marks at all"},
  };
  for (const auto& [stored, read] : cases) {
    SCOPED_TRACE(stored);
    // The type "str" keeps the text in the cell itself, so the escapes are tested without any
    // shared strings.
    const std::string xml =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData><row r=\"1\"><c t=\"str\"><v>" +
        std::string(stored) + "</v></c></row></sheetData></worksheet>";
    XalSheet sheet;
    std::string error;
    ASSERT_EQ(xal::xlsx_reader::readWorksheet(xml, {}, &sheet, &error), XAL_SHEET_OK) << error;
    ASSERT_EQ(sheet.cells.size(), 1u);
    EXPECT_EQ(sheet.cells[0].text, read);
  }
}

TEST(SheetWorkbook, DamagedWorkbooksGiveAClearError) {
  const std::string good = workbookOf(XAL_SHEET_FILE_ODS, {kSheet});
  std::string flipped = good;
  // An exclusive or with a value other than zero always changes the byte, whatever it was, so this
  // copy surely differs from the good one.
  flipped[flipped.size() / 3] = static_cast<char>(flipped[flipped.size() / 3] ^ 0x55);
  struct Case {
    const char* name;
    std::string bytes;
    XalSheetResult result;
    const char* words;
  };
  // A zip keeps its directory at the end, so the half file has lost it although its start is
  // intact. The encrypted Office file is no zip at all: its 8 signature bytes are padded to 512,
  // and it must be told apart from plain rubbish even when it is read as .ods.
  const Case cases[] = {
      {"not a zip", "hello, world", XAL_SHEET_CORRUPT, "does not start as one"},
      {"truncated", good.substr(0, good.size() / 2), XAL_SHEET_CORRUPT, "cut short"},
      {"a damaged byte", flipped, XAL_SHEET_CORRUPT, "damaged"},
      {"empty", "", XAL_SHEET_CORRUPT, "does not start as one"},
      {"an encrypted Office file", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'),
       XAL_SHEET_ENCRYPTED, "password"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(readWorkbook(c.bytes, XAL_SHEET_FILE_ODS, &error), c.result);
    EXPECT_NE(error.find(c.words), std::string::npos) << error;
  }
}

TEST(SheetWorkbook, AnEncryptedPartOrManifestIsSaidSo) {
  // The content is deliberately not XML. If it were parsed before the manifest was looked at, the
  // result would be corrupt and the user would not learn that a password is the reason.
  std::vector<XalZipPart> parts = {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
                                   {"META-INF/manifest.xml", "<manifest><encryption-data/></manifest>", false},
                                   {"content.xml", "not xml at all", false}};
  std::string bytes;
  ASSERT_TRUE(xal::zip_archive::write(parts, &bytes));
  std::string error;
  EXPECT_EQ(readWorkbook(bytes, XAL_SHEET_FILE_ODS, &error), XAL_SHEET_ENCRYPTED);
  EXPECT_NE(error.find("password"), std::string::npos);
  // A local header starts with a signature of 4 bytes and a version of 2, so its flags begin at
  // offset 6, and bit 0 of them means encrypted.
  bytes[6] = static_cast<char>(bytes[6] | 1);  // the first part's flag: encrypted
  XalZipArchive archive;
  ASSERT_EQ(xal::zip_archive::open(bytes, &archive, &error), XAL_SHEET_OK);
  // The byte above changed only the local header, while the central directory has flags of its
  // own, so the entry is marked by hand before it is extracted.
  archive.entries[0].encrypted = true;
  std::string out;
  EXPECT_EQ(xal::zip_archive::extract(archive, archive.entries[0], 1 << 20, &out, &error), XAL_SHEET_ENCRYPTED);
}

// A part of 64 MB of zeros that inflates from a few kilobytes.
std::string zipBomb(uint64_t claimedSize) {
  std::vector<XalZipPart> parts = {{"content.xml", std::string(size_t{64} << 20, '\0'), false}};
  std::string bytes;
  EXPECT_TRUE(xal::zip_archive::write(parts, &bytes));
  // The directory's uncompressed size, at offset 24 of the central header.
  const size_t central = bytes.rfind(std::string("PK\x01\x02", 4));
  // The size is written in 4 bytes, lowest first: 1000 is 0x3E8 and becomes E8 03 00 00. Only the
  // claim changes, and the compressed data still inflates to 64 MB.
  for (int i = 0; i < 4; ++i) bytes[central + 24 + i] = static_cast<char>((claimedSize >> (8 * i)) & 0xFF);
  return bytes;
}

// The two archives hold the same data and fail for different reasons. The first claims 1000 bytes
// and inflates past that, so it is corrupt. The second tells its true 64 MB but is extracted under
// a cap of 16 MB, so it is too large.
TEST(SheetWorkbook, AZipBombStopsAtTheSizeItClaimsOrTheCap) {
  const std::string lying = zipBomb(1000);
  ASSERT_LT(lying.size(), size_t{1} << 20);
  XalZipArchive archive;
  std::string error, out;
  ASSERT_EQ(xal::zip_archive::open(lying, &archive, &error), XAL_SHEET_OK);
  EXPECT_EQ(xal::zip_archive::extract(archive, archive.entries[0], xal::sheet::kMaxPartBytes, &out, &error),
            XAL_SHEET_CORRUPT);
  EXPECT_NE(error.find("zip bomb"), std::string::npos) << error;
  EXPECT_LE(out.size(), size_t{1000});  // never more than it claimed
  const std::string honest = zipBomb(uint64_t{64} << 20);
  ASSERT_EQ(xal::zip_archive::open(honest, &archive, &error), XAL_SHEET_OK);
  EXPECT_EQ(xal::zip_archive::extract(archive, archive.entries[0], uint64_t{16} << 20, &out, &error),
            XAL_SHEET_TOO_LARGE);
  EXPECT_NE(error.find("past the limit"), std::string::npos) << error;
}

// What a taker of a streamed part was handed, and how much of it it takes.
struct Streaming {
  std::string bytes;
  size_t pieces = 0;
  // Counts the calls marked as the last one. A part streamed to its end must give exactly 1.
  size_t lastPieces = 0;
  size_t stopAfter = SIZE_MAX;  // pieces it takes before it gives up
};

// The context is the Streaming that the XalZipTaker points to, so it must outlive the call to
// stream. The bytes are copied before the count is tested, so the piece at which the taker gives
// up is kept too. With stopAfter 1 the first call counts to 1, finds it not below 1 and returns
// false.
bool takeStreamed(void* context, std::string_view bytes, bool last) {
  auto* streaming = static_cast<Streaming*>(context);
  streaming->bytes.append(bytes);
  streaming->lastPieces += last ? 1 : 0;
  return ++streaming->pieces < streaming->stopAfter;
}

// A part is streamed the same however large it is (a large one is inflated
// on a thread of its own beside the taker): whole, checked, stopped when the
// taker gives up, and never past the size its directory gives.
TEST(SheetWorkbook, AStreamedPartIsHandedOnWholeCheckedAndStoppable) {
  // One size on each side of the point where inflating moves to its own thread, so that every
  // check below runs against both ways.
  for (const size_t size : {size_t{100} << 10, size_t{9} << 20}) {
    SCOPED_TRACE(size);
    std::string text;
    // Each row has its own number, so a piece that is lost, doubled or out of order changes the
    // text. The loop ends with the first row that reaches the size, so the text may be a little
    // longer.
    for (size_t i = 0; text.size() < size; ++i) text += "<row r=\"" + std::to_string(i) + "\"/>";
    std::vector<XalZipPart> parts = {{"content.xml", text, false}};
    std::string good, error;
    ASSERT_TRUE(xal::zip_archive::write(parts, &good));
    XalZipArchive archive;
    ASSERT_EQ(xal::zip_archive::open(good, &archive, &error), XAL_SHEET_OK);
    Streaming whole;
    EXPECT_EQ(xal::zip_archive::stream(archive, archive.entries[0], XalZipTaker{&whole, takeStreamed}, &error),
              XAL_SHEET_OK)
        << error;
    // A failed EXPECT_EQ would print both texts, which here can be 9 MB each.
    EXPECT_TRUE(whole.bytes == text);
    EXPECT_EQ(whole.lastPieces, 1u);

    Streaming first;
    first.stopAfter = 1;
    // A taker that gives up is not a fault, so the result is still OK. A caller that stops early
    // has to remember that for itself.
    EXPECT_EQ(xal::zip_archive::stream(archive, archive.entries[0], XalZipTaker{&first, takeStreamed}, &error),
              XAL_SHEET_OK);
    EXPECT_EQ(first.pieces, 1u);  // nothing more once it gave up
    EXPECT_TRUE(text.starts_with(first.bytes));

    std::string damaged = good;  // a byte of the compressed data, three quarters in
    // The data starts after a local header of 30 bytes and the 11 of the name "content.xml". With
    // 1000 packed bytes this gives offset 790, well inside the data and clear of the directory,
    // which is why the archive still opens.
    const size_t at = static_cast<size_t>(archive.entries[0].packedSize) * 3 / 4 + 40;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
    XalZipArchive broken;
    ASSERT_EQ(xal::zip_archive::open(damaged, &broken, &error), XAL_SHEET_OK);
    Streaming read;
    // The text of an earlier call must not be able to satisfy the check below.
    error.clear();
    // Pieces may have reached the taker before the damage shows, so what it holds counts only once
    // the result is OK.
    EXPECT_EQ(xal::zip_archive::stream(broken, broken.entries[0], XalZipTaker{&read, takeStreamed}, &error),
              XAL_SHEET_CORRUPT);
    EXPECT_TRUE(error.starts_with("its part content.xml")) << error;

    std::string lying = good;  // claims a quarter of its size
    const size_t central = lying.rfind(std::string("PK\x01\x02", 4));
    // For the smaller text this is at least 25,600 bytes, a size that real data passes long before
    // its end.
    const uint64_t claimed = text.size() / 4;
    for (int i = 0; i < 4; ++i) lying[central + 24 + i] = static_cast<char>((claimed >> (8 * i)) & 0xFF);
    ASSERT_EQ(xal::zip_archive::open(lying, &broken, &error), XAL_SHEET_OK);
    Streaming capped;
    EXPECT_EQ(xal::zip_archive::stream(broken, broken.entries[0], XalZipTaker{&capped, takeStreamed}, &error),
              XAL_SHEET_CORRUPT);
    EXPECT_NE(error.find("zip bomb"), std::string::npos) << error;
    // The limit holds for what is handed on, not just for the final result: the taker never sees a
    // byte beyond the claimed size.
    EXPECT_LE(capped.bytes.size(), claimed);
  }
}

TEST(SheetWorkbook, RepeatedEmptyRowsAndColumnsCostNothing) {
  // One cell and 16383 repeats fill 16384 columns, and one row and 1048575 repeats fill 1048576
  // rows. Stored one by one, that would be over 17 billion cells, so repeats without content must
  // be skipped by their count.
  const std::string content =
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
      "<table:table table:name=\"deaths\"><table:table-row><table:table-cell office:value-type=\"float\" "
      "office:value=\"1\"><text:p>1</text:p></table:table-cell><table:table-cell "
      "table:number-columns-repeated=\"16383\"/></table:table-row><table:table-row "
      "table:number-rows-repeated=\"1048575\"><table:table-cell table:number-columns-repeated=\"16384\"/>"
      "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
  std::vector<XalZipPart> parts = {{"content.xml", content, false}};
  std::string bytes, error;
  ASSERT_TRUE(xal::zip_archive::write(parts, &bytes));
  XalWorkbook workbook;
  ASSERT_EQ(xal::sheet::readBytes(bytes, XAL_SHEET_FILE_ODS, &workbook, &error), XAL_SHEET_OK) << error;
  EXPECT_EQ(cellsOf(workbook.sheets.at(0)), std::vector<std::string>{"A1=1"});
}

TEST(SheetWorkbook, ARepeatedCellThatHoldsSomethingIsCappedNotExpandedWithoutEnd) {
  // The same grid, but each repeated cell holds an x and would have to be stored. The XML is tiny,
  // so no limit on the size of a part can catch it, only one on the number of cells.
  std::string content =
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
      "<table:table table:name=\"deaths\"><table:table-row table:number-rows-repeated=\"1048576\">"
      "<table:table-cell table:number-columns-repeated=\"16384\"><text:p>x</text:p></table:table-cell>"
      "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
  std::vector<XalZipPart> parts = {{"content.xml", content, false}};
  std::string bytes, error;
  ASSERT_TRUE(xal::zip_archive::write(parts, &bytes));
  XalWorkbook workbook;
  EXPECT_EQ(xal::sheet::readBytes(bytes, XAL_SHEET_FILE_ODS, &workbook, &error), XAL_SHEET_TOO_LARGE);
  EXPECT_NE(error.find("cells"), std::string::npos) << error;
}

TEST(SheetWorkbook, SheetsNamedForNoTableAreLeftOutAndASecondTableIsAnError) {
  // "Deaths" and "death" both name the death table, since letter case and the plural do not
  // matter. The first one in the workbook is used.
  const XalSheet notes{"Notes", {{0, 0, XAL_CELL_TEXT, "to do"}}};
  const XalSheet deaths{"Deaths", {{0, 0, XAL_CELL_TEXT, "1"}, {0, 1, XAL_CELL_TEXT, "You fall."}}};
  const XalSheet again{"death", {{0, 0, XAL_CELL_TEXT, "2"}, {0, 1, XAL_CELL_TEXT, "You drown."}}};
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("game.xlsx"), workbookOf(XAL_SHEET_FILE_XLSX, {notes, deaths, again}));
  XalSheetSources sources;
  xal::sheet::readSources(dir.file("game.xlsx"), XAL_TABLE_UNKNOWN, &sources);
  // The result is OK even though one of the messages below is an error. A caller must look at the
  // messages too before it relies on the tables.
  ASSERT_EQ(sources.result, XAL_SHEET_OK) << sources.error;
  ASSERT_EQ(sources.tables.size(), 1u);
  EXPECT_EQ(sources.tables[0].kind, XAL_TABLE_DEATH);
  // The cells of a row are joined by tabs, and a closing row END OF FILE is added that the sheet
  // does not have. The row "2" of the second death sheet must not show up here.
  EXPECT_EQ(sources.tables[0].bytes, "1\tYou fall.\nEND OF FILE\t\n");
  ASSERT_EQ(sources.messages.size(), 2u);
  EXPECT_EQ(sources.messages[0].level, XAL_SHEET_WARNING);  // four tables have no sheet: maybe it is one of them
  EXPECT_EQ(sources.messages[0].text,
            "sheet 'Notes' is named for no table and is left out, while the workbook has no sheet for characters, "
            "talk, clues and commands: a sheet holds a table when it is named for it: characters, talk, clues, "
            "commands or deaths (singular or plural, letter case aside, or the table's file name, such as "
            "talk.txt)");
  EXPECT_EQ(sources.messages[1].level, XAL_SHEET_ERROR);
  EXPECT_EQ(sources.messages[1].text, "sheet 'death' is a second death table; only one sheet can hold each table");
}

TEST(SheetWorkbook, ASheetNamedForNoTableWarnsOnlyWhileATableHasNoSheet) {
  const XalSheet characters{"characters", {{0, 0, XAL_CELL_TEXT, "ALAQUA"}, {0, 1, XAL_CELL_TEXT, "Alaqua"}}};
  const XalSheet talk{"Talk", {{0, 0, XAL_CELL_TEXT, "HELLO"}}};
  // The name clues.txt counts as the clues table, so the first case needs no other sheet for it.
  const XalSheet clues{"clues.txt", {{0, 0, XAL_CELL_TEXT, "PERPITEM"}}};
  const XalSheet commands{"Commands", {{0, 0, XAL_CELL_TEXT, "GO"}}};
  const XalSheet deaths{"death", {{0, 0, XAL_CELL_TEXT, "1"}}};
  const XalSheet dialogue{"dialogue", {{0, 0, XAL_CELL_TEXT, "HELLO"}}};
  const XalSheet notes{"Notes", {{0, 0, XAL_CELL_TEXT, "to do"}}};
  struct Case {
    const char* name;
    std::vector<XalSheet> sheets;
    XalSheetLevel level;
    std::string words;  // in the message
  };
  // The same kind of stray sheet is a mere note when all five tables are present, and a warning
  // once one is missing, because it may be that table under another name. With two tables missing,
  // a single message names both.
  const Case cases[] = {
      {"every table has its sheet: a note",
       {characters, talk, clues, commands, deaths, notes},
       XAL_SHEET_NOTE,
       "sheet 'Notes' is named for no table (characters, talk, clues, commands, deaths) and is left out"},
      {"talk named otherwise",
       {characters, dialogue, clues, commands, deaths},
       XAL_SHEET_WARNING,
       "sheet 'dialogue' is named for no table and is left out, while the workbook has no sheet for talk: "},
      {"two tables missing",
       {dialogue, clues, commands, deaths},
       XAL_SHEET_WARNING,
       "while the workbook has no sheet for characters and talk: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file("game.ods"), workbookOf(XAL_SHEET_FILE_ODS, c.sheets));
    XalSheetSources sources;
    xal::sheet::readSources(dir.file("game.ods"), XAL_TABLE_UNKNOWN, &sources);
    ASSERT_EQ(sources.result, XAL_SHEET_OK) << sources.error;
    // One message per case also shows that sheets named for a table give none.
    ASSERT_EQ(sources.messages.size(), 1u);
    EXPECT_EQ(sources.messages[0].level, c.level);
    EXPECT_NE(sources.messages[0].text.find(c.words), std::string::npos) << sources.messages[0].text;
  }
}

}  // namespace
