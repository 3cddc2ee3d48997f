// A sheet converted to its table: the columns by header or position, the rows,
// and every cell a table cannot hold refused at that cell.
#include "tools/xaledit/sheet/mapping/sheet_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/xaledit/sheet/formats/csv_reader.h"
#include "tools/xaledit/sheet/mapping/table_columns.h"

namespace {

// The sheet of a CSV text, with the cells typed as a workbook would type them:
// "#n:" marks a number cell, "#f:" a formula without its value.
XalSheet sheetOf(const std::string& csv) {
  XalSheet sheet;
  sheet.name = "talk";
  std::string error;
  // EXPECT and not ASSERT, since a fatal assertion needs a function that returns nothing. After a
  // failed read the test goes on with whatever the sheet then holds.
  EXPECT_EQ(xal::csv_reader::read(csv, ',', &sheet, &error), XAL_SHEET_OK) << error;
  for (XalCell& cell : sheet.cells) {
    // The new cell is built in full from the old one's row, column and text before it takes its
    // place. The mark is only a prefix, so "#n:4.0" becomes a number cell with the stored text
    // "4.0" and no shown form.
    if (cell.text.rfind("#n:", 0) == 0) cell = XalCell{cell.row, cell.column, XAL_CELL_NUMBER, cell.text.substr(3)};
    if (cell.text == "#f:") cell = XalCell{cell.row, cell.column, XAL_CELL_NO_VALUE, ""};
  }
  return sheet;
}

XalSheetTable tableOf(XalTableKind kind, const std::string& csv) {
  XalSheetTable table;
  // The sheet is named "talk" whatever the kind, since the kind is passed in and not taken from
  // the name. File and sheet name come back in the map of bytes to cells, as in
  // "game.ods:talk!B2".
  xal::sheet::toTable(sheetOf(csv), kind, "game.ods", &table);
  return table;
}

// "B3 error: ..." for each message.
std::vector<std::string> messagesOf(const XalSheetTable& table) {
  std::vector<std::string> out;
  for (const XalSheetMessage& m : table.messages) {
    // Rows and columns count from 0 in a message: row 2, column 1 is B3. Whatever is no error is
    // written as a note, so a warning would also read as a note here.
    out.push_back(xal::sheet::cellName(m.row, m.column) + (m.level == XAL_SHEET_ERROR ? " error: " : " note: ") +
                  m.text);
  }
  return out;
}

struct TableCase {
  const char* name;
  XalTableKind kind;
  std::string csv;
  std::string table;  // without the END OF FILE line
};

TEST(SheetTable, RowsBecomeTheLinesTheCompilersRead) {
  // Fields come out in the table's order, whatever the order of the columns. The identifier
  // decides about the sequence number: 2147680259 is a number, so its line has four fields and no
  // gap, while PERPITEM is a keyword and keeps an empty field. A list closes with one comma: "1,2"
  // becomes "1,2," and an empty cell becomes ",".
  const TableCase cases[] = {
      {"header in another order, letter case and blanks aside", XAL_TABLE_TALK,
       "Details,SECOND reference,first_reference,Sequence Number,Identifier\nhi,0,ALAQUA,2,HELLO\n",
       "HELLO\t2\tALAQUA\t0\thi\n"},
      {"designers' variants", XAL_TABLE_TALK, "ID,Seq,Speaker,About,Text\nHELLO,1,ALAQUA,0,hi\n",
       "HELLO\t1\tALAQUA\t0\thi\n"},
      {"no header: by position", XAL_TABLE_DEATH, "1,You fall.\n2,You drown.\n", "1\tYou fall.\n2\tYou drown.\n"},
      {"a numeric identifier takes no sequence number", XAL_TABLE_TALK,
       "identifier,sequence number,first reference,second reference,details\n2147680259,,ANOKI,0,Oh!\n",
       "2147680259\tANOKI\t0\tOh!\n"},
      {"a keyword with an empty sequence number", XAL_TABLE_CLUE, "PERPITEM,,ANOKI,x\n", "PERPITEM\t\tANOKI,\tx\n"},
      {"empty rows skipped", XAL_TABLE_COMMAND, "GO,Go.\n,\n\nWAIT,Wait.\n,,\n", "GO\tGo.\nWAIT\tWait.\n"},
      {"list cells with and without the final comma", XAL_TABLE_CHARACTER,
       "ALAQUA,Alaqua,Keeper,\"1,2,\"\nANOKI,Anoki,Maid,\"1,2\"\nCOMAN,Coman,Cook,\n",
       "ALAQUA\tAlaqua\tKeeper\t1,2,\nANOKI\tAnoki\tMaid\t1,2,\nCOMAN\tComan\tCook\t,\n"},
      {"a line break in a description that ends at a tab", XAL_TABLE_CHARACTER, "ALAQUA,Alaqua,\"two\r\nlines\",1,\n",
       "ALAQUA\tAlaqua\ttwo\nlines\t1,\n"},
      {"number cells as their integers", XAL_TABLE_DEATH, "#n:3,#n:42\n#n:4.0,#n:1E3\n", "3\t42\n4\t1000\n"},
      {"a final END OF FILE row is not needed and not an error", XAL_TABLE_DEATH, "1,a\nEND OF FILE,\n", "1\ta\n"},
      {"blanks kept as the cell shows them", XAL_TABLE_COMMAND, " GO ,  two  \n", " GO \t  two  \n"},
      {"a carriage return that stays", XAL_TABLE_CHARACTER, "\"A\r\",B,\"C\r\",1,\n", "A\r\tB\tC\r\t1,\n"},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    const XalSheetTable table = tableOf(c.kind, c.csv);
    EXPECT_EQ(table.errors, 0u) << ::testing::PrintToString(messagesOf(table));
    // The converter adds the closing line itself, so a sheet that ends with its own END OF FILE
    // row still gets just one.
    EXPECT_EQ(table.bytes, c.table + "END OF FILE\t\n");
  }
}

struct FaultCase {
  const char* name;
  XalTableKind kind;
  std::string csv;
  std::vector<std::string> messages;
};

TEST(SheetTable, WhatATableCannotHoldIsAnErrorAtTheCell) {
  const std::string talkHeader = "identifier,sequence number,first reference,second reference,details\n";
  // Without a header the data starts in row 1, under talkHeader in row 2, hence E2. A missing
  // column has no cell of its own and is reported at A1, a doubled one at the later column. A
  // carriage return is a fault only before a line break: inside a cell, as in the description
  // here, or at the end of the last field, where the line's own end follows it.
  const FaultCase cases[] = {
      {"a tab in any cell",
       XAL_TABLE_DEATH,
       "1,\"a\tb\"\n",
       {"B1 error: the description holds a tab, which would split the field in two"}},
      {"a line break in a field that ends the line",
       XAL_TABLE_TALK,
       talkHeader + "HELLO,1,A,0,\"x\ny\"\n",
       {"E2 error: the details holds a line break, which would end the line in the middle of the field"}},
      {"a line break in a list that ends the line",
       XAL_TABLE_CHARACTER,
       "A,B,C,\"1,\n2\"\n",
       {"D1 error: the locations holds a line break, which would end the line in the middle of the field"}},
      {"a number cell that is not an integer",
       XAL_TABLE_DEATH,
       "#n:2.5,x\n",
       {"A1 error: the number 2.5 in the number is not an integer: a table holds whole numbers only"}},
      {"a formula without its computed value",
       XAL_TABLE_DEATH,
       "1,#f:\n",
       {"B1 error: a formula without its computed value in the description: open the workbook in its spreadsheet "
        "program and save it again, or type the value"}},
      {"an END OF FILE row inside the sheet",
       XAL_TABLE_DEATH,
       "1,a\nEND OF FILE,\n2,b\n3,c\n",
       {"A2 error: an END OF FILE row inside the sheet: the compiler would stop here and lose the 2 rows below; "
        "delete it (the table ends where the sheet does)"}},
      {"a carriage return at the end of a line",
       XAL_TABLE_COMMAND,
       "GO,\"Go there\r\"\n",
       {"B1 error: the data holds a carriage return before a line break, which the compiler drops"}},
      {"a carriage return before a line break inside a cell",
       XAL_TABLE_CHARACTER,
       "A,B,\"x\r\r\ny\",1,\n",
       {"C1 error: the description holds a carriage return before a line break, which the compiler drops"}},
      {"the sentinel in another field",
       XAL_TABLE_COMMAND,
       "GO,END OF FILE\n",
       {"B1 error: the data holds the words END OF FILE, which end the table"}},
      {"a short field past its buffer",
       XAL_TABLE_COMMAND,
       std::string(80, 'G') + ",x\n",
       {"A1 error: the identifier holds 80 bytes, more than the 79 its field holds"}},
      {"a list item past its buffer",
       XAL_TABLE_CHARACTER,
       "A,B,C,\"1," + std::string(80, '9') + "\"\n",
       {"D1 error: the locations holds an item of 80 bytes, more than the 79 an item holds"}},
      {"a sequence number beside a numeric identifier",
       XAL_TABLE_TALK,
       talkHeader + "5,3,A,0,x\n",
       {"B2 error: a sequence number beside the numeric identifier 5, which takes none: leave this cell empty or "
        "write the identifier as a keyword"}},
      {"a header without a field's column",
       XAL_TABLE_TALK,
       "identifier,details,first reference\nHELLO,x,A\n",
       {"A1 error: the header row has no column for the second reference"}},
      {"two columns for one field",
       XAL_TABLE_DEATH,
       "number,description,text\n1,a,b\n",
       {"C1 error: a second column for the description (the first is B)"}},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    const XalSheetTable table = tableOf(c.kind, c.csv);
    EXPECT_EQ(messagesOf(table), c.messages);
    // Each message expected above is an error, so the count has to match the length of the list; a
    // case with a note would break this line.
    EXPECT_EQ(table.errors, c.messages.size());
  }
}

// A control byte is found wherever it stands in a text, whatever the text's
// length: the scan that looks for one takes words of eight bytes and a tail.
TEST(SheetTable, AControlByteAnywhereInATextIsFound) {
  const std::pair<char, const char*> bytes[] = {
      {'\t', "a tab, which would split the field in two"},
      {'\n', "a line break, which would end the line in the middle of the field"},
      {'\0', "a NUL character, which cuts the text short"},
      {'\x1A', "a character 0x1A, which ends the table where it stands"},
  };
  // The lengths lie around the edges of a word of eight bytes: 1 and 7 are tail only, 8 and 16 are
  // whole words, 9 and 23 are words with a tail of 1 and 7. Their 64 positions with four bytes
  // each make 256 sheets.
  for (const size_t length : {1, 7, 8, 9, 16, 23}) {
    for (size_t at = 0; at < length; ++at) {
      for (const auto& [byte, why] : bytes) {
        // Where char is signed, 0xC3 is negative, so a scan that compared it as it stands with
        // 0x20 would stop at the filler instead of the byte set below.
        std::string text(length, '\xC3');  // bytes of the top half are no control bytes
        text[at] = byte;
        SCOPED_TRACE(::testing::Message() << "byte " << int(byte) << " at " << at << " of " << length);
        // The sheet is built by hand so that no CSV reading comes between: a bare tab, line break
        // or NUL reaches the converter just as it was set.
        XalSheet sheet{"deaths", {{0, 0, XAL_CELL_TEXT, "1"}, {0, 1, XAL_CELL_TEXT, text}}};
        XalSheetTable table;
        xal::sheet::toTable(sheet, XAL_TABLE_DEATH, "game.ods", &table);
        EXPECT_EQ(messagesOf(table), std::vector<std::string>{"B1 error: the description holds " + std::string(why)});
      }
    }
  }
}

TEST(SheetTable, ColumnsTheTableDoesNotHaveAreLeftOutWithOneNote) {
  const XalSheetTable byHeader = tableOf(XAL_TABLE_DEATH, "Notes,Number,Description,Who\nseen,1,a,Ann\n,2,b,Bo\n");
  EXPECT_EQ(messagesOf(byHeader),
            std::vector<std::string>{"A1 note: columns A, D are not part of the death table and are left out"});
  EXPECT_EQ(byHeader.bytes, "1\ta\n2\tb\nEND OF FILE\t\n");
  // With no header the two fields take A and B. Column C is empty in both rows and goes
  // unmentioned, and the note stands at D1, the top of the column, though its only text is in D2.
  const XalSheetTable byPosition = tableOf(XAL_TABLE_DEATH, "1,a\n2,b,,later\n");
  EXPECT_EQ(messagesOf(byPosition),
            std::vector<std::string>{"D1 note: column D is not part of the death table and is left out"});
  EXPECT_EQ(byPosition.bytes, "1\ta\n2\tb\nEND OF FILE\t\n");
}

TEST(SheetTable, EveryByteMapsBackToItsCell) {
  // The Notes column and the empty third row make sheet and table differ: the identifier sits in
  // column B, and the table's second line comes from row 4. A map that only counted fields and
  // lines would give column A and row 3 instead.
  const XalSheetTable table = tableOf(XAL_TABLE_TALK,
                                      "Notes,identifier,sequence number,first reference,second reference,details\n"
                                      "n,HELLO,2,ALAQUA,0,hi\n\n,BYE,1,ANOKI,0,bye\n");
  ASSERT_EQ(table.errors, 0u);
  const std::string second = "BYE\t1\tANOKI\t0\tbye\n";
  const size_t at = table.bytes.find(second);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(xal::cell_map::where(table.cells, 0), "game.ods:talk!B2");
  EXPECT_EQ(xal::cell_map::where(table.cells, at), "game.ods:talk!B4");
  // ANOKI begins at byte 6 of the line, so this is byte 8, its O: a byte inside a field maps like
  // its first.
  EXPECT_EQ(xal::cell_map::where(table.cells, at + second.find("ANOKI") + 2), "game.ods:talk!D4");
  EXPECT_EQ(xal::cell_map::where(table.cells, at + second.size() - 1),
            "game.ods:talk!F4");  // the line end: its last cell
  // Two bytes from the end is the tab of the END OF FILE line. No cell gave it, so it maps to
  // column A of the row after the last one, row 5.
  EXPECT_EQ(xal::cell_map::where(table.cells, table.bytes.size() - 2),
            "game.ods:talk!A5");  // END OF FILE: below the rows
}

TEST(SheetTable, SheetNamesGiveTheirKind) {
  EXPECT_EQ(xal::table_columns::kindOfSheet("Characters"), XAL_TABLE_CHARACTER);
  EXPECT_EQ(xal::table_columns::kindOfSheet("talk"), XAL_TABLE_TALK);
  EXPECT_EQ(xal::table_columns::kindOfSheet("CLUES"), XAL_TABLE_CLUE);
  EXPECT_EQ(xal::table_columns::kindOfSheet("commands.txt"), XAL_TABLE_COMMAND);
  EXPECT_EQ(xal::table_columns::kindOfSheet("Death"), XAL_TABLE_DEATH);
  EXPECT_EQ(xal::table_columns::kindOfSheet("Notes"), XAL_TABLE_UNKNOWN);
  EXPECT_EQ(xal::sheet::cellName(16, 4), "E17");
  EXPECT_EQ(xal::sheet::cellName(0, 26), "AA1");
  // Column letters count in 26s with no zero: 25 is Z, 26 is AA, and 16383 is XFD, as 24 times 676
  // plus 6 times 26 plus 4 is 16384.
  EXPECT_EQ(xal::sheet::cellName(0, 16383), "XFD1");
}

}  // namespace
