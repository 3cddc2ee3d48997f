// The mends, one warning at a time: the edits for the shapes each knows, and
// none for a shape that has no one plain reading. Then the edits applied
// together, and the fix shown under the caret line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/xaledit/check_support.h"
#include "tools/xaledit/findings/mend.h"
#include "tools/xaledit/fix/edit_apply.h"

namespace {

// Hands the mends one diagnostic at a time, filled in by hand instead of by the checker, and
// compares the edits editsFor returns, written out as text by shown(). The larger tests follow the
// edits onward: attach puts them on a list of diagnostics, applyFixes turns a source and its
// diagnostics into mended bytes, and offsetAfter carries an old offset over to the new text. The
// last test runs a whole check on files in a temporary directory and looks for the fix in its
// output.
struct MendCase {
  const char* name;
  XalWarning warning;
  std::string source;
  // Counts bytes, not characters, and need not be where the edit begins: the blank CR LF line read
  // from its line feed has offset 4 but is deleted from 3.
  uint64_t offset;
  // A distance on from offset, which the warning gives its meaning: the length of the blank lines,
  // the way to the end of a list item, or the way to the NUL byte. For 1,2 with offset 2 and
  // advance 1, the missing comma goes in at 3.
  uint64_t advance;
  std::string expected;  // "OFFSET+LENGTH=TEXT;" per edit; empty: no fix
};

// Keeps the order the edits came in, so a case pins that order too. A deletion has nothing after
// the equals sign, and an insertion has length 0: 3+0=,; puts a comma in at byte 3.
std::string shown(const std::vector<XalEdit>& edits) {
  std::string text;
  for (const XalEdit& edit : edits) {
    text += std::to_string(edit.offset) + "+" + std::to_string(edit.length) + "=" + edit.replacement + ";";
  }
  return text;
}

TEST(Mend, EachShapeItsEditsAndNoGuesses) {
  const std::string bom = "\xEF\xBB\xBF";
  // The lengths can be counted off the sources: ALAQUA in typographic quotes is 3 + 6 + 3 = 12
  // bytes, and 67,108,865 takes 10, while the 67108866 after it is too long for a group of three
  // and stays its own number. Rows that expect no edit matter as much, since a mend that guessed
  // there could change what the table means.
  const MendCase cases[] = {
      {"a byte order mark", XAL_W_BYTE_ORDER_MARK, bom + "HELLO\t", 0, 0, "0+3=;"},
      {"no byte order mark there", XAL_W_BYTE_ORDER_MARK, "HELLO\t", 0, 0, ""},
      {"spaces around a keyword", XAL_W_KEYWORD_SPACE, "1\t  ALAQUA \t0", 2, 0, "2+2=;10+1=;"},
      {"a no-break space after a keyword", XAL_W_KEYWORD_SPACE, "ALAQUA\xC2\xA0,", 0, 0, "6+2=;"},
      {"a Latin-1 no-break space before a keyword", XAL_W_KEYWORD_SPACE, "\xA0KAILA,", 0, 0, "0+1=;"},
      {"spaces around no keyword", XAL_W_KEYWORD_SPACE, " ALAQUAX \t", 0, 0, ""},
      {"spaces between list items", XAL_W_KEYWORD_SPACE, "ALAQUA  KAILA 67108865,\t", 0, 6, "6+2=,;13+1=,;"},
      {"a space for a tab is a guess", XAL_W_KEYWORD_SPACE, "COMAN Coman\tThe cook.", 0, 5, ""},
      {"a list item of no keyword", XAL_W_KEYWORD_SPACE, "ALAQUA pies,", 0, 6, ""},
      {"one nearest keyword", XAL_W_UNKNOWN_KEYWORD, "PERPITEM\t1\tALAQAU,\t", 11, 0, "11+6=ALAQUA;"},
      {"two keywords as near", XAL_W_UNKNOWN_KEYWORD, "HELO\t2\t", 0, 0, ""},
      {"a word far from every keyword", XAL_W_UNKNOWN_KEYWORD, "WIBBLEWOBBLE\t", 0, 0, ""},
      {"a word that a line end ends", XAL_W_UNKNOWN_KEYWORD, "ALAQAU\n", 0, 0, ""},
      {"a blank line", XAL_W_BLANK_LINE, "A\n\n \r\nHELLO\t", 2, 4, "2+4=;"},
      {"a blank CR LF line, read from its line feed", XAL_W_BLANK_LINE, "A\r\n\r\nHELLO\t", 4, 1, "3+2=;"},
      {"no blank line at a line's middle", XAL_W_BLANK_LINE, "A,\nCOMAN\t", 2, 1, ""},
      {"a blank line before END OF FILE", XAL_W_SENTINEL_SPELLING, "A\n\nEND OF FILE\t", 2, 1, "2+1=;"},
      {"END OF FILE in lower case, the last line", XAL_W_SENTINEL_SPELLING, "A\nend of file\t", 2, 0,
       "2+11=END OF FILE;"},
      {"END OF FILE with a space before its tab", XAL_W_SENTINEL_SPELLING, "A\nEND OF FILE \t\r\n", 2, 0,
       "2+12=END OF FILE;"},
      {"END OF FILE in lower case with entries after it", XAL_W_SENTINEL_SPELLING, "A\nend of file\t\nB\t", 2, 0, ""},
      {"END OF FILE in lower case without its tab", XAL_W_SENTINEL_SPELLING, "A\nend of file\n", 2, 0, ""},
      {"a blank line, then END OF FILE in lower case", XAL_W_SENTINEL_SPELLING, "A\n\nend of file\t\n", 2, 0,
       "2+1=;3+11=END OF FILE;"},
      {"a NUL byte in a text, and more", XAL_W_NUL_BYTE, std::string("1\tA\0b\0\0c\n", 9), 2, 1, "3+1=;5+2=;"},
      {"no NUL byte where one is named", XAL_W_NUL_BYTE, "1\tAb\n", 2, 1, ""},
      {"a keyword in typographic quotes", XAL_W_QUOTED_FIELD,
       "\xE2\x80\x9C"
       "ALAQUA\xE2\x80\x9D,",
       0, 0, "0+12=ALAQUA;"},
      {"a number in guillemets", XAL_W_QUOTED_FIELD,
       "\xC2\xAB"
       "67108865\xC2\xBB\t",
       0, 0, "0+12=67108865;"},
      {"a word in typographic quotes", XAL_W_QUOTED_FIELD, "\xE2\x80\x9CNobody\xE2\x80\x9D,", 0, 0, ""},
      {"a hexadecimal number", XAL_W_HEX_NUMBER, "0x0400000a,", 0, 0, "0+10=67108874;"},
      {"a hexadecimal number beyond 32 bits", XAL_W_HEX_NUMBER, "0x100000000,", 0, 0, ""},
      {"hexadecimal digits that are none", XAL_W_HEX_NUMBER, "0x04g,", 0, 0, ""},
      {"a doubled tab", XAL_W_LEADING_TAB, "HELLO\t1\t\tALAQUA", 8, 0, "8+1=;"},
      {"an empty field at a line's start", XAL_W_LEADING_TAB, "\tHi.\n", 0, 0, ""},
      {"a list's last comma", XAL_W_LIST_MISSING_COMMA, "1,2\nB", 2, 1, "3+0=,;"},
      {"a list's last comma before CR LF", XAL_W_LIST_MISSING_COMMA, "1,2\r\nB", 2, 1, "3+0=,;"},
      {"a list's last comma before a tab", XAL_W_LIST_MISSING_COMMA, "KAILA\tText", 0, 5, "5+0=,;"},
      {"a space after a list's last comma", XAL_W_LIST_SPACE, "1, \n", 2, 0, "2+1=;"},
      {"a thousands separator", XAL_W_THOUSANDS_SEPARATOR, "1,000\t", 0, 0, "0+5=1000;"},
      {"separators all alike", XAL_W_THOUSANDS_SEPARATOR, "12.345.678\t", 0, 0, "0+10=12345678;"},
      {"a thousands separator in a list", XAL_W_THOUSANDS_SEPARATOR, "1,000,\n", 0, 0, "0+5=1000;"},
      {"groups in a list, then a number of their own", XAL_W_THOUSANDS_SEPARATOR, "67,108,865,67108866,\n", 0, 0,
       "0+10=67108865;"},
      {"a decimal point is no separator", XAL_W_THOUSANDS_SEPARATOR, "1.5\t", 0, 0, ""},
      {"groups not of three", XAL_W_THOUSANDS_SEPARATOR, "1,0000\t", 0, 0, ""},
      {"a quoted field", XAL_W_QUOTED_FIELD, "0\t\"Hi, \"\"you\"\".\"\n", 2, 0, "2+14=Hi, \"you\".;"},
      {"a quoted list item with its comma", XAL_W_QUOTED_FIELD, "\"67108865,\"\n", 0, 0, "0+11=67108865,;"},
      {"quotes that do not close the field", XAL_W_QUOTED_FIELD, "\"a\"b\t", 0, 0, ""},
      {"a quoted line break", XAL_W_QUOTED_FIELD, "\"a\nb\"\n", 0, 0, ""},
      {"a quoted sequence number", XAL_W_TALK_SEQUENCE_NUMBER, "HELLO\t\"2\"\t", 6, 0, "6+3=2;"},
      {"a sequence number missing", XAL_W_TALK_SEQUENCE_NUMBER, "HELLO\t\"ALAQUA\"\t", 6, 0, ""},
      {"a header row", XAL_W_HEADER_ROW, "id\tseq\nHELLO\t", 0, 0, "0+7=;"},
      {"a Windows-1252 file", XAL_W_INVALID_UTF8, "\x93Hi\x94 \xE9\x80", 0, 0,
       "0+7=\xE2\x80\x9CHi\xE2\x80\x9D \xC3\xA9\xE2\x82\xAC;"},
      {"a file of both encodings", XAL_W_INVALID_UTF8, "\xE9 and \xC3\xA9", 0, 0, ""},
      {"a byte Windows-1252 leaves out", XAL_W_INVALID_UTF8, "\x81", 0, 0, ""},
      {"a duplicate", XAL_W_DUPLICATE_IDENTIFIER, "HELLO\t1\n", 0, 0, ""},
      {"a tab inside a text", XAL_W_EXTRA_FIELDS, "3\tA\tB\n", 2, 1, ""},
  };
  for (const MendCase& c : cases) {
    XalDiagnostic d;
    d.name = c.warning;
    d.offset = c.offset;
    d.advance = c.advance;
    // The row with several NUL bytes depends on this reach: bytes 3, 5 and 6 all fall inside the
    // field, so both deletions are expected.
    d.fieldLength = c.source.size() - c.offset;  // the field, as a mend that spans it sees it, runs to the end
    EXPECT_EQ(shown(xal::mend::editsFor(d, c.source)), c.expected) << c.name;
  }
}

// The NUL bytes of one text go, and none of the field after it.
TEST(Mend, NulBytesOfTheirTextOnly) {
  XalDiagnostic d;
  d.name = XAL_W_NUL_BYTE;
  d.offset = 2;
  d.advance = 1;
  d.fieldLength = 4;  // A NUL b, then the tab that ends the text
  // The length 9 is spelled out because a plain literal would stop at the first NUL. The field
  // covers bytes 2 to 5, so the NUL at 6 belongs to the next field and stays.
  EXPECT_EQ(shown(xal::mend::editsFor(d, std::string("1\tA\0b\t\0c\n", 9))), "3+1=;");
}

// A compile error carries one name for many causes, so here the bytes at the field's start have to
// tell which mend fits, where a warning's own name would say it.
TEST(Mend, CompileErrorsAtTheHeadAndTheEndOfATable) {
  struct ErrorCase {
    const char* name;
    std::string source;
    // Where the field being read began, in bytes; 0 puts the error itself at the head of the file.
    // In the blank CR LF row it is 6, the line feed, and the deletion still takes the carriage
    // return at 5.
    uint64_t fieldStart;
    std::string expected;
  };
  const ErrorCase cases[] = {
      {"a byte order mark before a death number",
       "\xEF\xBB\xBF"
       "3\tA\n",
       0, "0+3=;"},
      {"a header row", "number\tdescription\n3\tA\n", 0, "0+19=;"},
      {"a blank line before END OF FILE", "3\tA\n\nEND OF FILE\t\n", 4, "4+1=;"},
      {"END OF FILE without its tab", "3\tA\nEND OF FILE\n", 4, "4+12=END OF FILE\t\n;"},
      {"END OF FILE without its tab, CR LF", "3\tA\r\nEND OF FILE \r\n", 5, "5+14=END OF FILE\t\r\n;"},
      {"END OF FILE quoted, at the file's end", "3\tA\n\"END OF FILE\"", 4, "4+13=END OF FILE\t;"},
      {"a blank CR LF line before END OF FILE", "3\tA\r\n\r\nEND OF FILE\t\r\n", 6, "5+2=;"},
      {"END OF FILE with more after it", "3\tA\nEND OF FILE\nmore", 4, ""},
      {"a field too long", "3\t" + std::string(200, 'a'), 0, ""},
  };
  for (const ErrorCase& c : cases) {
    XalDiagnostic d;
    d.level = XAL_LEVEL_ERROR;
    d.name = XAL_E_COMPILE;
    d.offset = c.source.size();
    d.relatedOffset = c.fieldStart;
    // A row at the file's head has no earlier place to point back to, so its message stays empty
    // and the next line moves the error from the end of the source to byte 0.
    d.relatedMessage = c.fieldStart != 0 ? "the field being read starts here" : "";
    if (c.fieldStart == 0) d.offset = 0;
    EXPECT_EQ(shown(xal::mend::editsFor(d, c.source)), c.expected) << c.name;
  }
}

// The mend for this warning rewrites the whole file, so a second copy of it could only collide
// with the first. Offset 4 is the stray byte on the second line.
TEST(Mend, OnlyTheFirstEncodingDiagnosticOffersTheWholeFile) {
  XalDiagnostics diagnostics(2);
  diagnostics[0].name = diagnostics[1].name = XAL_W_INVALID_UTF8;
  diagnostics[1].offset = 4;
  xal::mend::attach(&diagnostics, "\xE9t\xE9\n\xE9");
  EXPECT_EQ(diagnostics[0].fixes.size(), 1u);
  EXPECT_TRUE(diagnostics[1].fixes.empty());
}

// Each diagnostic's edits go together; one that touches an edit taken before waits.
TEST(ApplyFixes, TogetherOrNotAtAll) {
  XalDiagnostics diagnostics(3);
  diagnostics[0].fixes = {XalEdit{0, 1, "A"}, XalEdit{4, 1, "E"}};
  // The insertion at 4 has length 0 but still touches the edit taken at 4. Its harmless partner at
  // 6 must wait with it, so no y appears in the result.
  diagnostics[1].fixes = {XalEdit{4, 0, "x"}, XalEdit{6, 0, "y"}};  // at the second edit above: waits
  diagnostics[2].fixes = {XalEdit{2, 1, ""}};
  const XalMendedTable mended = xal::edit_apply::applyFixes("abcdefg", diagnostics);
  EXPECT_EQ(mended.bytes, "AbdEfg");
  ASSERT_EQ(mended.mended.size(), 2u);
  // The mended list points into diagnostics instead of copying, so that vector has to stay alive
  // and unmoved while the result is in use.
  EXPECT_EQ(mended.mended[0], &diagnostics[0]);
  EXPECT_EQ(mended.mended[1], &diagnostics[2]);
  EXPECT_EQ(xal::edit_apply::offsetAfter(mended, 5), 4u);  // after the deletion at 2
  EXPECT_EQ(xal::edit_apply::offsetAfter(mended, 2), 2u);  // a deleted byte stands where the edit was
}

// On a terminal the fix stands under the caret line: aligned when it stays on the line.
TEST(ApplyFixes, ShownUnderTheCaretLine) {
  xaltest::TempDir dir;
  const std::string path = dir.file("characters.txt");
  xaltest::writeFile(path, xaltest::readFile(xalcheck::fixture("character/list_space.txt")));
  XalCheckOptions options;
  options.showFixes = true;
  const xalcheck::CheckRun run = xalcheck::checkOne(path, XAL_TABLE_CHARACTER, options);
  EXPECT_NE(run.output.find("                                         ^\n"
                            "                                         -\n"
                            " hint: remove the space after the last comma\n"),
            std::string::npos)
      << run.output;
  // Deleting this blank line crosses a line end, from 2:1 to 3:1, which can't be drawn under one
  // caret line, so the fix is printed as a range in words.
  xaltest::writeFile(path, "HELLO\t1\tALAQUA\t0\tHi.\n\nGOODBYE\t1\tALAQUA\t0\tBye.\nEND OF FILE\t\n");
  const xalcheck::CheckRun blank = xalcheck::checkOne(path, XAL_TABLE_TALK, options);
  EXPECT_NE(blank.output.find(" ^\n fix: delete 2:1-3:1\n hint: delete the blank line\n"), std::string::npos)
      << blank.output;
}

}  // namespace
