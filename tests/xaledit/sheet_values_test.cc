// What a cell's value becomes on the way into a table: number cells as they
// show, merged ranges warned at, and the limits that keep a small hostile
// workbook from making a large sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/workbooks.h"
#include "tools/xaledit/sheet/container/zip_archive.h"
#include "tools/xaledit/sheet/formats/csv_reader.h"
#include "tools/xaledit/sheet/formats/workbook_file.h"
#include "tools/xaledit/sheet/formats/workbook_writers.h"
#include "tools/xaledit/sheet/mapping/sheet_table.h"

namespace {

// The stored text is the number as the file holds it, the shown text what the cell displays, and
// exact says whether that display is known for certain. A cell in the machine's own date form has
// a shown text and exact false; one in the general format has no shown text either.
XalCell number(uint32_t row, uint32_t column, std::string stored, std::string shown, bool exact, bool date = false) {
  XalCell cell;
  cell.row = row;
  cell.column = column;
  cell.type = XAL_CELL_NUMBER;
  cell.text = std::move(stored);
  cell.shown = std::move(shown);
  cell.shownAs = exact ? XAL_SHOWN_EXACT : XAL_SHOWN_UNKNOWN;
  cell.date = date;
  return cell;
}

XalCell text(uint32_t row, uint32_t column, std::string value) { return XalCell{row, column, XAL_CELL_TEXT, value}; }

std::vector<std::string> messagesOf(const XalSheetTable& table) {
  std::vector<std::string> out;
  for (const XalSheetMessage& m : table.messages) {
    // Warnings keep a word of their own here, since a merged range is reported by one and must not
    // pass for an error or a note.
    const char* level = m.level == XAL_SHEET_ERROR     ? " error: "
                        : m.level == XAL_SHEET_WARNING ? " warning: "
                                                       : " note: ";
    out.push_back(xal::sheet::cellName(m.row, m.column) + level + m.text);
  }
  return out;
}

// Just one of table and message is filled in. The test takes an empty message for a case that
// converts, so a refused case has to carry its error text.
struct NumberCase {
  const char* name;
  XalTableKind kind;
  std::vector<XalCell> cells;
  std::string table;    // without the END OF FILE line, when it converts
  std::string message;  // the error, when it does not
};

TEST(SheetValues, ANumberCellGivesWhatItShowsOrIsRefusedNamingIt) {
  // The field decides which side of the number counts. A text field takes the shown text, so 2.5
  // gives 2.50, but refuses a date or fraction whose form is not exact. An identifier or list
  // takes the stored whole number: 007 gives 7, and 67,108,865 gives 67108865 and the list's
  // comma, where the shown commas would split it into three items. A date or percent is refused
  // there even when the stored number is whole, as with 1 shown as 100%.
  const NumberCase cases[] = {
      {"a date in a text field",
       XAL_TABLE_DEATH,
       {text(0, 0, "1"), number(0, 1, "46390", "2027-01-03", true, true)},
       "1\t2027-01-03\n",
       ""},
      {"a percent in a text field",
       XAL_TABLE_DEATH,
       {text(0, 0, "1"), number(0, 1, "0.5", "50%", true)},
       "1\t50%\n",
       ""},
      {"fixed decimals in a text field",
       XAL_TABLE_DEATH,
       {text(0, 0, "1"), number(0, 1, "2.5", "2.50", true)},
       "1\t2.50\n",
       ""},
      {"thousands in an identifier: the number",
       XAL_TABLE_DEATH,
       {number(0, 0, "1234", "1,234", true), text(0, 1, "x")},
       "1234\tx\n",
       ""},
      {"thousands in a list: the number, not three items",
       XAL_TABLE_CHARACTER,
       {text(0, 0, "ALAQUA"), text(0, 1, "A"), text(0, 2, "d"), number(0, 3, "67108865", "67,108,865", true)},
       "ALAQUA\tA\td\t67108865,\n",
       ""},
      {"leading zeros in an identifier: the number",
       XAL_TABLE_DEATH,
       {number(0, 0, "7", "007", true), text(0, 1, "x")},
       "7\tx\n",
       ""},
      {"a whole number whose form is not known: the number",
       XAL_TABLE_DEATH,
       {number(0, 0, "5", "", false), text(0, 1, "x")},
       "5\tx\n",
       ""},
      {"a date in an identifier",
       XAL_TABLE_DEATH,
       {number(0, 0, "46390", "2027-01-03", true, true), text(0, 1, "x")},
       "",
       "A1 error: the number shows the date or time 2027-01-03 (the number 46390 in the file), which is no number or "
       "keyword: type what the table should hold"},
      {"the machine's own date form",
       XAL_TABLE_DEATH,
       {text(0, 0, "1"), number(0, 1, "46390", "2027-01-03", false, true)},
       "",
       "B1 error: the description shows a date or time in the machine's own form (2027-01-03, the number 46390 in "
       "the file): give the cell a date format of its own, or type the text as it should stand"},
      {"a percent in an identifier",
       XAL_TABLE_DEATH,
       {number(0, 0, "0.5", "50%", true), text(0, 1, "x")},
       "",
       "A1 error: the number shows 50% (the number 0.5 in the file), which is no whole number: type the number as "
       "the table should hold it"},
      {"a whole percent is still a percent",
       XAL_TABLE_DEATH,
       {number(0, 0, "1", "100%", true), text(0, 1, "x")},
       "",
       "A1 error: the number shows 100% (the number 1 in the file), which is no whole number: type the number as "
       "the table should hold it"},
      {"a fraction in the general format in a text field",
       XAL_TABLE_DEATH,
       {text(0, 0, "1"), number(0, 1, "0.333333333333333", "", false)},
       "",
       "B1 error: the description holds the number 0.333333333333333 in a format whose digits depend on the "
       "spreadsheet (the general one, or a column's width): give the cell a format with fixed decimals (0.0), or "
       "type it as text"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    XalSheetTable table;
    xal::sheet::toTable(XalSheet{"sheet", c.cells}, c.kind, "game.xlsx", &table);
    if (c.message.empty()) {
      EXPECT_EQ(table.errors, 0u) << ::testing::PrintToString(messagesOf(table));
      EXPECT_EQ(table.bytes, c.table + "END OF FILE\t\n");
    } else {
      EXPECT_EQ(messagesOf(table), std::vector<std::string>{c.message});
    }
  }
}

// --- workbooks of hand-written parts ---

using xaltest::odsOf;
using xaltest::xlsxOf;

XalSheetResult readAs(const std::string& bytes, XalSheetFileType type, XalWorkbook* workbook, std::string* error) {
  return xal::sheet::readBytes(bytes, type, workbook, error);
}

// The words are only a part of the error to look for. For the repeated cell they end before the
// cell's name, so the test does not fix at which cell the limit strikes.
struct LimitCase {
  const char* name;
  XalSheetFileType type;
  std::string bytes;
  std::string words;  // of the error
};

TEST(SheetValues, SmallWorkbooksThatWouldMakeHugeSheetsStopAtALimitNamingTheCell) {
  // 1048575 rows of 16384 columns are some 17 thousand million cells. The text of 100000 bytes is
  // well below the 1048576 a cell may hold, so it is the repeating, not the text, that has to be
  // stopped.
  const std::string repeatedCell =
      "<table:table-row table:number-rows-repeated=\"1048575\"><table:table-cell "
      "table:number-columns-repeated=\"16384\"><text:p>" +
      std::string(100000, 'x') + "</text:p></table:table-cell></table:table-row>";
  // 1048577 bytes, one more than a cell may hold. The cell refers to it by its index 0, so the
  // sheet part itself stays short.
  const std::string hugeShared = "<si><t>" + std::string((size_t{1} << 20) + 1, 'y') + "</t></si>";
  const LimitCase cases[] = {
      {"a blank repeated four thousand million times", XAL_SHEET_FILE_ODS,
       odsOf("<table:table-row><table:table-cell><text:p>a<text:s text:c=\"4294967295\"/></text:p>"
             "</table:table-cell></table:table-row>"),
       "sheet deaths, cell A1: a text of more than 1048576 bytes"},
      {"a long cell repeated over every row and column", XAL_SHEET_FILE_ODS, odsOf(repeatedCell),
       "sheet deaths, cell "},
      {"a shared string longer than any cell", XAL_SHEET_FILE_XLSX,
       xlsxOf({"<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData>"}, hugeShared),
       "its shared string 0 is longer than the 1048576 bytes a cell may hold"},
      {"two sheets that are one part", XAL_SHEET_FILE_XLSX,
       xlsxOf({"<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"}, "",
              {"worksheets/sheet1.xml", "worksheets/sheet1.xml"}),
       "sheets 'deaths' and 'sheet2' are both its part xl/worksheets/sheet1.xml"},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The size is that of the packed file: the shared string alone unpacks to more than this
    // bound. A case that failed here would no longer show a small file growing.
    ASSERT_LT(c.bytes.size(), size_t{1} << 20);  // a small file
    XalWorkbook workbook;
    std::string error;
    EXPECT_NE(readAs(c.bytes, c.type, &workbook, &error), XAL_SHEET_OK);
    EXPECT_NE(error.find(c.words), std::string::npos) << error;
  }
}

TEST(SheetValues, AMergedRangeIsWarnedAtSayingWhatEachRowGets) {
  // The two formats differ in what lies under the merge. In ODS the covered cell of row 2 is
  // empty, so row 2 has no description; in XLSX the range is listed apart from the cells, and B2
  // still holds 'old', which goes to row 2 though the merge hides it.
  const std::string ods = odsOf(
      "<table:table-row><table:table-cell><text:p>1</text:p></table:table-cell><table:table-cell "
      "table:number-rows-spanned=\"2\"><text:p>You fall.</text:p></table:table-cell></table:table-row>"
      "<table:table-row><table:table-cell><text:p>2</text:p></table:table-cell><table:covered-table-cell/>"
      "</table:table-row>");
  const std::string xlsx = xlsxOf(
      {"<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>You fall.</t></is></c>"
       "</row><row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\" t=\"inlineStr\"><is><t>old</t></is></c></row>"
       "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"B1:B2\"/></mergeCells>"},
      "");
  const struct {
    XalSheetFileType type;
    const std::string& bytes;
    std::string second;  // what row 2 gets
  } cases[] = {
      {XAL_SHEET_FILE_ODS, ods, "B2 gives row 2 an empty description"},
      {XAL_SHEET_FILE_XLSX, xlsx, "B2 gives row 2 the description 'old', hidden under the merge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    XalWorkbook workbook;
    std::string error;
    // Fatal, because the lines below take the first sheet, which a failed read need not give.
    ASSERT_EQ(readAs(c.bytes, c.type, &workbook, &error), XAL_SHEET_OK) << error;
    XalSheetTable table;
    xal::sheet::toTable(workbook.sheets.at(0), XAL_TABLE_DEATH, "game", &table);
    EXPECT_EQ(messagesOf(table),
              std::vector<std::string>{"B1 warning: cells B1:B2 are merged and show 'You fall.' across them, but each "
                                       "row takes only its own cell: B1 gives row 1 the description 'You fall.'; " +
                                       c.second + " (unmerge them and type each row's value)"});
    // A warning is not counted among the errors, so a merged range alone does not refuse the
    // sheet.
    EXPECT_EQ(table.errors, 0u);
  }
}

TEST(SheetValues, AMergeWithinOneFieldOfOneRowSaysNothing) {
  XalSheet sheet{"deaths", {text(0, 0, "1"), text(0, 1, "You fall.")}};
  // The last two values are counts, 1 row and 3 columns. C and D hold no field and no cell, so no
  // row loses a value by the merge, and there is not even a note on columns left out.
  sheet.merges.push_back(XalMerge{0, 1, 1, 3});  // B1:D1, over columns of no field
  XalSheetTable table;
  xal::sheet::toTable(sheet, XAL_TABLE_DEATH, "game", &table);
  EXPECT_EQ(messagesOf(table), std::vector<std::string>{});
}

// The longest texts the compilers' buffers hold: 79 bytes in a short field
// and a list item, 99,998 in a long one (the NUL takes the last byte).
TEST(SheetValues, FieldsAtTheirBuffersLongestComeInFromEverySheetFormat) {
  const std::string identifier = "A" + std::string(78, 'B');
  const std::string name = std::string(79, 'n');
  // The comma added after the item in the sheet does not count towards its 79 bytes.
  const std::string item = std::string(79, '7');
  const std::string description = std::string(99998, 'd');
  const XalSheet sheet{
      "characters",
      {text(0, 0, "identifier"), text(0, 1, "name"), text(0, 2, "description"), text(0, 3, "locations"),
       text(1, 0, identifier), text(1, 1, name), text(1, 2, description), text(1, 3, item + ",")}};
  const std::string expected = identifier + "\t" + name + "\t" + description + "\t" + item + ",\nEND OF FILE\t\n";
  for (const XalSheetFileType type :
       {XAL_SHEET_FILE_CSV, XAL_SHEET_FILE_TSV, XAL_SHEET_FILE_ODS, XAL_SHEET_FILE_XLSX}) {
    SCOPED_TRACE(type);
    std::string bytes;
    if (type == XAL_SHEET_FILE_CSV) {
      bytes = xal::sheet::writeCsv(sheet);
    } else if (type == XAL_SHEET_FILE_TSV) {
      // Plain joining will do for this format, as no value holds a tab, a quote or a line break.
      bytes = "identifier\tname\tdescription\tlocations\n" + identifier + "\t" + name + "\t" + description + "\t" +
              item + ",\n";
    } else if (type == XAL_SHEET_FILE_XLSX) {  // by hand: the writer keeps to Excel's 32,767 characters a cell
      std::string row;
      for (const XalCell& cell : sheet.cells) {
        // Only the row of values is taken, as the header row is written out below. The cells carry
        // no r attribute, so the reader has to place them by their order, A2 to D2, and the loop
        // relies on the sheet's cells running from left to right. Letters, digits and a comma need
        // no escaping in XML.
        if (cell.row == 1) row += "<c t=\"inlineStr\"><is><t>" + cell.text + "</t></is></c>";
      }
      bytes = xlsxOf({"<sheetData><row r=\"1\"><c t=\"inlineStr\"><is><t>identifier</t></is></c><c t=\"inlineStr\">"
                      "<is><t>name</t></is></c><c t=\"inlineStr\"><is><t>description</t></is></c><c "
                      "t=\"inlineStr\"><is><t>locations</t></is></c></row><row r=\"2\">" +
                      row + "</row></sheetData>"},
                     "");
    } else {
      std::vector<XalWriteFault> faults;
      // Only ODS gets here. A refused write stops the test, since there would be no workbook worth
      // reading.
      ASSERT_TRUE(xal::sheet::writeWorkbook({sheet}, type, &bytes, &faults));
    }
    XalWorkbook workbook;
    std::string error;
    ASSERT_EQ(readAs(bytes, type, &workbook, &error), XAL_SHEET_OK) << error;
    XalSheetTable table;
    xal::sheet::toTable(workbook.sheets.at(0), XAL_TABLE_CHARACTER, "game", &table);
    EXPECT_EQ(messagesOf(table), std::vector<std::string>{});
    EXPECT_EQ(table.bytes, expected);
    // One byte more is refused at the cell, in each field.
    for (XalCell& cell : workbook.sheets.at(0).cells) {
      // Each cell of the second row grows by one byte. In the identifier it goes in after the A,
      // so the first letter stays; in the list a 7 goes in front, which makes the item 80 digits
      // and leaves the comma last.
      if (cell.row == 1) cell.text.insert(cell.column == 0 ? 1 : 0, 1, cell.column == 3 ? '7' : 'x');
    }
    // The table is used again. The first pass left it without messages, so the four below come
    // from this one, in the order of the columns.
    xal::sheet::toTable(workbook.sheets.at(0), XAL_TABLE_CHARACTER, "game", &table);
    // The expected list stands in parentheses because its commas would otherwise split the macro's
    // arguments.
    EXPECT_EQ(messagesOf(table),
              (std::vector<std::string>{
                  "A2 error: the identifier holds 80 bytes, more than the 79 its field holds",
                  "B2 error: the name holds 80 bytes, more than the 79 its field holds",
                  "C2 error: the description holds 99999 bytes, more than the 99998 its field holds",
                  "D2 error: the locations holds an item of 80 bytes, more than the 79 an item holds",
              }));
  }
}

}  // namespace
