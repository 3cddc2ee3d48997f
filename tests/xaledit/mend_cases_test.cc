// Traps whose diagnostic or mend was wrong or missing, each in a small table:
// what xaledit check prints for it with its fixes, byte for byte, and the
// table xaledit fix makes of it, which a second check finds clean.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/xaledit.h"

namespace {

using namespace std::string_literals;  // tables that hold a NUL byte

// Drives the built xaledit program over small tables, each written to a temporary directory of its
// own. A case goes through check, then fix, then check again: the first must print exactly the
// expected diagnostics, the second must leave exactly the expected bytes, and the third must be
// silent. A separate test takes the example game's clue table, doubles one tab at a time and
// expects fix to undo it, except before a list that starts with a number, where the extra tab
// changes nothing and has to stay.
struct MendCase {
  // Also becomes the test's name once punctuation and spaces turn into underscores, so two rows
  // must differ in more than those.
  const char* name;
  const char* kind;
  // Rows with a NUL byte need the s suffix on their literal. Without it the string would be built
  // from a char pointer and end at the first NUL, and the trap would be gone from the table.
  std::string table;  // as the designer typed it
  // Columns count bytes from 1, and a fix-it's end lies just past the last byte: {1:12-1:23}
  // covers 11 bytes, 3 + 5 + 3 for ANOKI in typographic quotes. The caret counts characters
  // instead, so the item at column 24 of that row has its caret under the 20th character, the two
  // quotes before it having taken four extra bytes. In the quoted lines a tab is drawn as an
  // arrow, a NUL byte as a question mark, and a carriage return at the line's end is left out.
  std::string check;  // `xaledit check --fixits` on standard error
  // Empty does not mean that check is silent: the row with 12,345 still gets two warnings, but
  // joining the groups would give 12345, which has no class bits either, so there is no fix to
  // offer.
  std::string fixed;  // the table after `xaledit fix`; empty: fix leaves it as it is
};

// Many literals break off right after a hexadecimal escape, and the breaks must stay. Such an
// escape takes in every hexadecimal digit that follows, so the arrow's last byte \x92 written
// together with Alaqua would swallow the A, and together with 67108865 the whole number. Before a
// letter such as T or H no break is needed.
const MendCase kCases[] = {
    {"a space after the last comma, and a long line after it", "character",
     "ALAQUA\tAlaqua\tThe housekeeper.\t67108865,67108869, \n"
     "COMAN\tComan\tThe cook who knows more of the family than he lets on at first sight.\t67108866,\n"
     "END OF FILE\t\n",
     "table.txt:1:50: warning: a space after the last comma of the list: the list runs on to the next comma "
     "[-Wlist-space]\n"
     " ALAQUA\xE2\x86\x92"
     "Alaqua\xE2\x86\x92The housekeeper.\xE2\x86\x92"
     "67108865,67108869, \n"
     "                                                  ^\n"
     " hint: remove the space after the last comma\n"
     "fix-it:\"table.txt\":{1:50-1:51}:\"\"\n"
     "table.txt:1:50: error: a field is longer than 79 characters\n"
     " ALAQUA\xE2\x86\x92"
     "Alaqua\xE2\x86\x92The housekeeper.\xE2\x86\x92"
     "67108865,67108869, \n"
     "                                                  ^\n"
     " hint: a space after the list's last comma: the list does not end there, and its next item runs on until it "
     "is too long; remove the space\n",
     "ALAQUA\tAlaqua\tThe housekeeper.\t67108865,67108869,\n"
     "COMAN\tComan\tThe cook who knows more of the family than he lets on at first sight.\t67108866,\n"
     "END OF FILE\t\n"},
    {"a space after the last comma of a clue's list", "clue", "PERPITEM\t1\tANOKI, \tA letter opener.\nEND OF FILE\t\n",
     "table.txt:1:18: warning: a space after the last comma of the list: the list runs on to the next comma "
     "[-Wlist-space]\n"
     " PERPITEM\xE2\x86\x92"
     "1\xE2\x86\x92"
     "ANOKI, \xE2\x86\x92"
     "A letter opener.\n"
     "                  ^\n"
     " hint: remove the space after the last comma\n"
     "fix-it:\"table.txt\":{1:18-1:19}:\"\"\n"
     "table.txt:3:1: error: the file ended before END OF FILE followed by a tab\n"
     " \n"
     " ^\n"
     " hint: a space after the list's last comma: the list does not end there, and its next item runs on to the end "
     "of the input; remove the space\n"
     "table.txt:1:18: note: the field being read starts here\n"
     " PERPITEM\xE2\x86\x92"
     "1\xE2\x86\x92"
     "ANOKI, \xE2\x86\x92"
     "A letter opener.\n"
     "                  ^\n",
     "PERPITEM\t1\tANOKI,\tA letter opener.\nEND OF FILE\t\n"},
    {"a doubled tab before a clue's attached-to list", "clue",
     "PERPITEM\t1\t\tANOKI,SHEROESHA,\tA letter opener.\nEND OF FILE\t\n",
     "table.txt:1:12: warning: the attached-to list starts with a tab, so its first item '\\tANOKI' is no keyword "
     "and becomes 0 [-Wleading-tab]\n"
     " PERPITEM\xE2\x86\x92"
     "1\xE2\x86\x92\xE2\x86\x92"
     "ANOKI,SHEROESHA,\xE2\x86\x92"
     "A letter opener.\n"
     "            ^\n"
     " hint: a tab typed twice?\n"
     "fix-it:\"table.txt\":{1:12-1:13}:\"\"\n",
     "PERPITEM\t1\tANOKI,SHEROESHA,\tA letter opener.\nEND OF FILE\t\n"},
    {"a doubled tab after a clue identifier written as a number", "clue",
     "537198594\t\tHANIA,\tScratches.\nEND OF FILE\t\n",
     "table.txt:1:11: warning: the attached-to list starts with a tab, so its first item '\\tHANIA' is no keyword "
     "and becomes 0 [-Wleading-tab]\n"
     " 537198594\xE2\x86\x92\xE2\x86\x92"
     "HANIA,\xE2\x86\x92"
     "Scratches.\n"
     "           ^\n"
     " hint: a tab typed twice?\n"
     "fix-it:\"table.txt\":{1:11-1:12}:\"\"\n",
     "537198594\tHANIA,\tScratches.\nEND OF FILE\t\n"},
    {"a doubled tab before a clue's sequence number", "clue",
     "PERPITEM\t\t1\tANOKI,\tA letter opener.\nEND OF FILE\t\n",
     "table.txt:1:10: warning: the sequence number is empty: it counts as 0, and the field after it takes the "
     "sequence number [-Wleading-tab]\n"
     " PERPITEM\xE2\x86\x92\xE2\x86\x92"
     "1\xE2\x86\x92"
     "ANOKI,\xE2\x86\x92"
     "A letter opener.\n"
     "          ^\n"
     " hint: a tab typed twice?\n"
     "fix-it:\"table.txt\":{1:10-1:11}:\"\"\n",
     "PERPITEM\t1\tANOKI,\tA letter opener.\nEND OF FILE\t\n"},
    {"a room number typed with thousands separators", "character",
     "ALAQUA\tAlaqua\tThe housekeeper.\t67,108,865,67108866,\n"
     "END OF FILE\t\n",
     "table.txt:1:32: warning: a number with thousands separators in a list is read as 3 items: 67,108,865 gives 67, "
     "108 and 865, not 67108865 [-Wthousands-separator]\n"
     " ALAQUA\xE2\x86\x92"
     "Alaqua\xE2\x86\x92The housekeeper.\xE2\x86\x92"
     "67,108,865,67108866,\n"
     "                                ^\n"
     " hint: write the number without separators: 67108865\n"
     "fix-it:\"table.txt\":{1:32-1:42}:\"67108865\"\n",
     "ALAQUA\tAlaqua\tThe housekeeper.\t67108865,67108866,\n"
     "END OF FILE\t\n"},
    {"two numbers typed with thousands separators in one list", "clue",
     "PERPITEM\t1\t134,217,731,67,108,870,\tA letter opener.\n"
     "END OF FILE\t\n",
     "table.txt:1:12: warning: a number with thousands separators in a list is read as 3 items: 134,217,731 gives 134, "
     "217 and 731, not 134217731 [-Wthousands-separator]\n"
     " PERPITEM\xE2\x86\x92"
     "1\xE2\x86\x92"
     "134,217,731,67,108,870,\xE2\x86\x92"
     "A letter opener.\n"
     "            ^\n"
     " hint: write the number without separators: 134217731\n"
     "fix-it:\"table.txt\":{1:12-1:23}:\"134217731\"\n"
     "table.txt:1:24: warning: a number with thousands separators in a list is read as 3 items: 67,108,870 gives 67, "
     "108 and 870, not 67108870 [-Wthousands-separator]\n"
     " PERPITEM\xE2\x86\x92"
     "1\xE2\x86\x92"
     "134,217,731,67,108,870,\xE2\x86\x92"
     "A letter opener.\n"
     "                        ^\n"
     " hint: write the number without separators: 67108870\n"
     "fix-it:\"table.txt\":{1:24-1:34}:\"67108870\"\n",
     "PERPITEM\t1\t134217731,67108870,\tA letter opener.\n"
     "END OF FILE\t\n"},
    {"digit groups that make no identifier stay items", "character",
     "ALAQUA\tAlaqua\tThe housekeeper.\t12,345,\n"
     "END OF FILE\t\n",
     "table.txt:1:32: warning: the location 12 has no class bits, so it names no room, character or clue "
     "[-Wmissing-class]\n"
     " ALAQUA\xE2\x86\x92"
     "Alaqua\xE2\x86\x92The housekeeper.\xE2\x86\x92"
     "12,345,\n"
     "                                ^\n"
     " hint: add the class to the number: room 12 is 67108876\n"
     "table.txt:1:35: warning: the location 345 has no class bits, so it names no room, character or clue "
     "[-Wmissing-class]\n"
     " ALAQUA\xE2\x86\x92"
     "Alaqua\xE2\x86\x92The housekeeper.\xE2\x86\x92"
     "12,345,\n"
     "                                   ^\n"
     " hint: add the class to the number: room 345 is 67109209\n",
     ""},
    {"a NUL byte inside a talk line's text", "talk",
     "HELLO\t1\tALAQUA\t0\tGood\x00 evening.\n"
     "END OF FILE\t\n"s,
     "table.txt:1:22: warning: the details text holds a NUL byte: the record's text ends there, so ' evening.' after "
     "it is lost in the game [-Wnul-byte]\n"
     " HELLO\xE2\x86\x92"
     "1\xE2\x86\x92"
     "ALAQUA\xE2\x86\x92"
     "0\xE2\x86\x92Good? evening.\n"
     "                      ^\n"
     " hint: delete the NUL byte (0x00)\n"
     "fix-it:\"table.txt\":{1:22-1:23}:\"\"\n",
     "HELLO\t1\tALAQUA\t0\tGood evening.\n"
     "END OF FILE\t\n"},
    {"NUL bytes in a character's name and its two-line description", "character",
     "ALAQUA\tAla\x00qua\tThe house\x00\x00keeper.\x0D\n"
     "\x00Second line.\t67108865,\x0D\n"
     "END OF FILE\t\x0D\n"s,
     "table.txt:1:11: warning: the name holds a NUL byte: the record's text ends there, so 'qua' after it is lost in "
     "the game [-Wnul-byte]\n"
     " ALAQUA\xE2\x86\x92"
     "Ala?qua\xE2\x86\x92The house??keeper.\n"
     "           ^\n"
     " hint: delete the NUL byte (0x00)\n"
     "fix-it:\"table.txt\":{1:11-1:12}:\"\"\n"
     "table.txt:1:25: warning: the description holds a NUL byte: the record's text ends there, so 'keeper.\\nSecond "
     "line.' after it is lost in the game [-Wnul-byte]\n"
     " ALAQUA\xE2\x86\x92"
     "Ala?qua\xE2\x86\x92The house??keeper.\n"
     "                         ^\n"
     " hint: delete the NUL byte (0x00)\n"
     "fix-it:\"table.txt\":{1:25-1:27}:\"\"\n"
     "fix-it:\"table.txt\":{2:1-2:2}:\"\"\n",
     "ALAQUA\tAlaqua\tThe housekeeper.\x0D\n"
     "Second line.\t67108865,\x0D\n"
     "END OF FILE\t\x0D\n"},
    {"a NUL byte at the end of a text loses nothing", "death",
     "3\tDrowned.\x00\n"
     "END OF FILE\t\n"s,
     "", ""},
    {"the closing line in lower case", "talk",
     "HELLO\t1\tALAQUA\t0\tHi.\n"
     "end of file\t\n",
     "table.txt:2:1: warning: 'end of file' is not read as the closing line: it is one more entry "
     "[-Wsentinel-spelling]\n"
     " end of file\xE2\x86\x92\n"
     " ^\n"
     " hint: the closing line reads END OF FILE in capitals, at the start of a line, followed by a tab\n"
     "fix-it:\"table.txt\":{2:1-2:12}:\"END OF FILE\"\n"
     "table.txt:3:1: error: the file ended before END OF FILE followed by a tab\n"
     " \n"
     " ^\n"
     " hint: the table must end with a line that reads END OF FILE followed by a tab\n"
     "table.txt:2:13: note: the field being read starts here\n"
     " end of file\xE2\x86\x92\n"
     "             ^\n",
     "HELLO\t1\tALAQUA\t0\tHi.\n"
     "END OF FILE\t\n"},
    {"the closing line with a space before its tab", "talk",
     "HELLO\t1\tALAQUA\t0\tHi.\x0D\n"
     "END OF FILE \t\x0D\n",
     "table.txt:2:1: warning: 'END OF FILE ' is not read as the closing line: it is one more entry "
     "[-Wsentinel-spelling]\n"
     " END OF FILE \xE2\x86\x92\n"
     " ^\n"
     " hint: the closing line reads END OF FILE in capitals, at the start of a line, followed by a tab\n"
     "fix-it:\"table.txt\":{2:1-2:13}:\"END OF FILE\"\n"
     "table.txt:3:1: error: the file ended before END OF FILE followed by a tab\n"
     " \n"
     " ^\n"
     " hint: the table must end with a line that reads END OF FILE followed by a tab\n"
     "table.txt:2:15: note: the field being read starts here\n"
     " END OF FILE \xE2\x86\x92\n"
     "              ^\n",
     "HELLO\t1\tALAQUA\t0\tHi.\x0D\n"
     "END OF FILE\t\x0D\n"},
    {"the death table's closing line in mixed case", "death",
     "3\tDrowned.\n"
     "End Of File\t\n",
     "table.txt:2:1: error: error in file, it wasn't written correctly\n"
     " End Of File\xE2\x86\x92\n"
     " ^\n"
     " hint: the closing line reads END OF FILE in capitals, at the start of a line, followed by a tab\n"
     "fix-it:\"table.txt\":{2:1-2:12}:\"END OF FILE\"\n",
     "3\tDrowned.\n"
     "END OF FILE\t\n"},
    {"a lower-case closing line with entries after it", "talk",
     "HELLO\t1\tALAQUA\t0\tHi.\n"
     "end of file\t\n"
     "GOODBYE\t1\tALAQUA\t0\tBye.\n"
     "END OF FILE\t\n",
     "table.txt:2:1: warning: 'end of file' is not read as the closing line: it is one more entry "
     "[-Wsentinel-spelling]\n"
     " end of file\xE2\x86\x92\n"
     " ^\n"
     " hint: the closing line reads END OF FILE in capitals, at the start of a line, followed by a tab\n",
     ""},
    {"a reference in typographic quotes", "talk",
     "HELLO\t1\t\xE2\x80\x9C"
     "ALAQUA\xE2\x80\x9D\t0\tHi.\n"
     "END OF FILE\t\n",
     "table.txt:1:9: warning: the first reference '\xE2\x80\x9C"
     "ALAQUA\xE2\x80\x9D' is wrapped in typographic quotes, which are kept: it becomes 0 instead of ALAQUA "
     "(0x08000001) [-Wquoted-field]\n"
     " HELLO\xE2\x86\x92"
     "1\xE2\x86\x92\xE2\x80\x9C"
     "ALAQUA\xE2\x80\x9D\xE2\x86\x92"
     "0\xE2\x86\x92Hi.\n"
     "         ^\n"
     " hint: remove the quotes (a word processor's smart quotes?)\n"
     "fix-it:\"table.txt\":{1:9-1:21}:\"ALAQUA\"\n",
     "HELLO\t1\tALAQUA\t0\tHi.\n"
     "END OF FILE\t\n"},
    {"attached-to items in typographic quotes", "clue",
     "PERPITEM\t1\t\xE2\x80\x9C"
     "ANOKI\xE2\x80\x9D,\xE2\x80\x9ESHEROESHA\xE2\x80\x9C,\tA letter opener.\n"
     "END OF FILE\t\n",
     "table.txt:1:12: warning: the attached-to item '\xE2\x80\x9C"
     "ANOKI\xE2\x80\x9D' is wrapped in typographic quotes, which are kept: it becomes 0 instead of ANOKI (0x08000003) "
     "[-Wquoted-field]\n"
     " PERPITEM\xE2\x86\x92"
     "1\xE2\x86\x92\xE2\x80\x9C"
     "ANOKI\xE2\x80\x9D,\xE2\x80\x9ESHEROESHA\xE2\x80\x9C,\xE2\x86\x92"
     "A letter opener.\n"
     "            ^\n"
     " hint: remove the quotes (a word processor's smart quotes?)\n"
     "fix-it:\"table.txt\":{1:12-1:23}:\"ANOKI\"\n"
     "table.txt:1:24: warning: the attached-to item '\xE2\x80\x9ESHEROESHA\xE2\x80\x9C' is wrapped in typographic "
     "quotes, which are kept: it becomes 0 instead of SHEROESHA (0x080000FF) [-Wquoted-field]\n"
     " PERPITEM\xE2\x86\x92"
     "1\xE2\x86\x92\xE2\x80\x9C"
     "ANOKI\xE2\x80\x9D,\xE2\x80\x9ESHEROESHA\xE2\x80\x9C,\xE2\x86\x92"
     "A letter opener.\n"
     "                    ^\n"
     " hint: remove the quotes (a word processor's smart quotes?)\n"
     "fix-it:\"table.txt\":{1:24-1:39}:\"SHEROESHA\"\n",
     "PERPITEM\t1\tANOKI,SHEROESHA,\tA letter opener.\n"
     "END OF FILE\t\n"},
    {"locations in hexadecimal", "character",
     "ALAQUA\tAlaqua\tThe housekeeper.\t0x04000001,0X0400000a,\n"
     "END OF FILE\t\n",
     "table.txt:1:32: warning: the location '0x04000001' is read as 0: numbers are decimal only [-Whex-number]\n"
     " ALAQUA\xE2\x86\x92"
     "Alaqua\xE2\x86\x92The housekeeper.\xE2\x86\x92"
     "0x04000001,0X0400000a,\n"
     "                                ^\n"
     " hint: write it in decimal: 67108865\n"
     "fix-it:\"table.txt\":{1:32-1:42}:\"67108865\"\n"
     "table.txt:1:43: warning: the location '0X0400000a' is read as 0: numbers are decimal only [-Whex-number]\n"
     " ALAQUA\xE2\x86\x92"
     "Alaqua\xE2\x86\x92The housekeeper.\xE2\x86\x92"
     "0x04000001,0X0400000a,\n"
     "                                           ^\n"
     " hint: write it in decimal: 67108874\n"
     "fix-it:\"table.txt\":{1:43-1:53}:\"67108874\"\n",
     "ALAQUA\tAlaqua\tThe housekeeper.\t67108865,67108874,\n"
     "END OF FILE\t\n"},
    {"a reference in hexadecimal", "talk",
     "HELLO\t1\t0x08000001\t0\tHi.\n"
     "END OF FILE\t\n",
     "table.txt:1:9: warning: the first reference '0x08000001' is read as 0: numbers are decimal only [-Whex-number]\n"
     " HELLO\xE2\x86\x92"
     "1\xE2\x86\x92"
     "0x08000001\xE2\x86\x92"
     "0\xE2\x86\x92Hi.\n"
     "         ^\n"
     " hint: write it in decimal: 134217729\n"
     "fix-it:\"table.txt\":{1:9-1:19}:\"134217729\"\n",
     "HELLO\t1\t134217729\t0\tHi.\n"
     "END OF FILE\t\n"},
    {"a NUL byte inside an identifier and a location, which have no mend", "character",
     "ALAQUA\x00X\tAlaqua\tThe housekeeper.\t67108865\x00"
     "2,\n"
     "END OF FILE\t\n"s,
     "table.txt:1:7: warning: the identifier holds a NUL byte: it is read only up to the byte, so 'X' after it is lost "
     "in the game [-Wnul-byte]\n"
     " ALAQUA?X\xE2\x86\x92"
     "Alaqua\xE2\x86\x92The housekeeper.\xE2\x86\x92"
     "67108865?2,\n"
     "       ^\n"
     " hint: delete the NUL byte (0x00), and see what the field should hold\n"
     "table.txt:1:42: warning: the location holds a NUL byte: it is read only up to the byte, so '2' after it is lost "
     "in the game [-Wnul-byte]\n"
     " ALAQUA?X\xE2\x86\x92"
     "Alaqua\xE2\x86\x92The housekeeper.\xE2\x86\x92"
     "67108865?2,\n"
     "                                          ^\n"
     " hint: delete the NUL byte (0x00), and see what the field should hold\n",
     ""},
    {"a blank line and a lower-case closing line with a space", "clue",
     "PERPITEM\t1\tANOKI,\tA letter.\n"
     "\n"
     "end of file \t\x0D\n",
     "table.txt:2:1: warning: a blank line before END OF FILE hides it: the closing line is read as one more entry "
     "[-Wsentinel-spelling]\n"
     " \n"
     " ^\n"
     " hint: delete the blank line\n"
     "fix-it:\"table.txt\":{2:1-3:1}:\"\"\n"
     "fix-it:\"table.txt\":{3:1-3:13}:\"END OF FILE\"\n"
     "table.txt:4:1: error: the file ended before END OF FILE followed by a tab\n"
     " \n"
     " ^\n"
     " hint: the table must end with a line that reads END OF FILE followed by a tab\n"
     "table.txt:3:15: note: the field being read starts here\n"
     " end of file \xE2\x86\x92\n"
     "              ^\n",
     "PERPITEM\t1\tANOKI,\tA letter.\n"
     "END OF FILE\t\x0D\n"},
    {"the closing line in lower case without its tab", "talk",
     "HELLO\t1\tALAQUA\t0\tHi.\n"
     "end of file\n",
     "table.txt:3:1: error: the file ended before END OF FILE followed by a tab\n"
     " \n"
     " ^\n"
     " hint: the table must end with a line that reads END OF FILE followed by a tab\n"
     "fix-it:\"table.txt\":{2:1-3:1}:\"END OF FILE\\t\\n\"\n"
     "table.txt:2:1: note: the field being read starts here\n"
     " end of file\n"
     " ^\n",
     "HELLO\t1\tALAQUA\t0\tHi.\n"
     "END OF FILE\t\n"},
    {"a sequence number in typographic quotes", "talk",
     "HELLO\t\xE2\x80\x9C"
     "1\xE2\x80\x9D\tALAQUA\t0\tHi.\n"
     "END OF FILE\t\n",
     "table.txt:1:7: warning: the sequence number '\xE2\x80\x9C"
     "1\xE2\x80\x9D' is wrapped in quotes, which are kept: it counts as 0 [-Wtalk-sequence-number]\n"
     " HELLO\xE2\x86\x92\xE2\x80\x9C"
     "1\xE2\x80\x9D\xE2\x86\x92"
     "ALAQUA\xE2\x86\x92"
     "0\xE2\x86\x92Hi.\n"
     "       ^\n"
     " hint: remove the quotes\n"
     "fix-it:\"table.txt\":{1:7-1:14}:\"1\"\n",
     "HELLO\t1\tALAQUA\t0\tHi.\n"
     "END OF FILE\t\n"},
};

class MendCases : public testing::TestWithParam<MendCase> {};

// The order of the runs matters: check has to see the table as typed, because fix rewrites that
// same file, and the last check has to see what fix left.
TEST_P(MendCases, CheckNamesTheTrapAndFixMakesTheMeantTable) {
  const MendCase& c = GetParam();
  xaltest::TempDir dir;
  // The full path is for the test's own reading and writing. The tool gets the bare name and runs
  // in the directory, so the expected messages can begin with table.txt: and hold no temporary
  // path.
  const std::string table = dir.file("table.txt");
  xaltest::writeFile(table, c.table);
  // The fixits option adds the fix-it lines, which show the exact bytes each mend would replace.
  // The exit status is not compared here, as the rows range from a table with nothing to report to
  // ones that do not compile.
  const xaltest::RunResult checked = xaltest::xaledit({"check", "--fixits", "--kind", c.kind, "table.txt"}, dir.path());
  // Compares the whole text, so the order of the diagnostics counts as well: in the first row the
  // warning about the space comes before the error it causes at the same column.
  EXPECT_EQ(checked.err, c.check);
  EXPECT_EQ(checked.out, "");
  const xaltest::RunResult fixed = xaltest::xaledit({"fix", "--kind", c.kind, "table.txt"}, dir.path());
  // For a row without a fix the table as typed is the expected result, so a fix that touches it at
  // all is caught.
  const std::string expected = c.fixed.empty() ? c.table : c.fixed;
  EXPECT_EQ(xaltest::readFile(table), expected);
  // Rows without a fix stop here, after their bytes were compared. Their warnings are still true
  // of the table, so the silent check below would fail for them, and what status fix returns is
  // left open.
  if (c.fixed.empty()) return;
  EXPECT_EQ(fixed.exitStatus, 0) << fixed.err;
  // The mended table holds nothing more to say or to mend.
  const xaltest::RunResult again = xaltest::xaledit({"check", "--kind", c.kind, "table.txt"}, dir.path());
  EXPECT_EQ(again.exitStatus, 0);
  // An empty output shows that a mend removed its trap without making another. It also shows that
  // errors which only followed from the trap are gone: with END OF FILE back in capitals, the
  // table no longer runs out before its closing line.
  EXPECT_EQ(again.err, "");
}

INSTANTIATE_TEST_SUITE_P(Leftovers, MendCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MendCase>& param) {
                           // Google Test takes only letters, digits and underscores in such a
                           // name: a clue's list becomes a_clue_s_list.
                           std::string name = param.param.name;
                           for (char& c : name) {
                             // Passing a negative char to std::isalnum is undefined, hence the
                             // cast.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace

namespace {

// Where a doubled tab harms nothing: before a list whose first item is a
// number, which reads the same with a tab before it.
bool beforeANumberItem(const std::string& table, size_t at) {
  // Finds the end of the item that starts at at, which must be the first byte after both tabs. A
  // comma, a tab or a line feed ends it.
  const size_t end = table.find_first_of(",\t\n", at);
  // True for a run of digits, at least one, closed by a comma. For 67108865, the first byte that
  // is no digit is the comma itself, so both searches meet. A sequence number fails because a tab
  // closes it, ANOKI, fails at its first letter, and an empty item fails because end equals at.
  return end != std::string::npos && end > at && table[end] == ',' && table.find_first_not_of("0123456789", at) == end;
}

// Every tab of the example game's clue table typed twice, one at a time: fix
// makes the table as it was, or, where the doubled tab harms nothing, check
// and fix leave it.
TEST(DoubledTabs, EveryTabOfTheExampleCluesTypedTwiceIsMended) {
  const std::string clues = xaltest::readFile(std::string(XAL_EXAMPLES_DIR) + "/clues.txt");
  // The last match is the closing line. Its own tab lies past this offset, so the loop never
  // doubles it: that would come after the end of the table's entries, not before a field.
  const size_t closing = clues.rfind("END OF FILE\t");
  ASSERT_NE(closing, std::string::npos);
  unsigned mended = 0;
  // The search goes over the untouched clues and not the doubled copy, so offsets stay valid and
  // each tab before the closing line gets one round. No round sees the tab added by another.
  for (size_t at = clues.find('\t'); at < closing; at = clues.find('\t', at + 1)) {
    // Adds the tab's offset to any failure in this round, as the checks below look alike for every
    // tab.
    SCOPED_TRACE("the tab at byte " + std::to_string(at));
    std::string doubled = clues;
    doubled.insert(at, 1, '\t');
    xaltest::TempDir dir;
    xaltest::writeFile(dir.file("clues.txt"), doubled);
    // No kind is given here, unlike in the cases above, so the tool has to settle on the clue
    // table without being told.
    const xaltest::RunResult fixed = xaltest::xaledit({"fix", "clues.txt"}, dir.path());
    EXPECT_EQ(fixed.exitStatus, 0) << fixed.err;
    // The new tab is at at and the old one now at at + 1, so the field behind them begins at at +
    // 2.
    if (beforeANumberItem(doubled, at + 2)) {
      // The number reads the same with a tab before it, so the file must keep its extra tab and
      // fix must print nothing.
      EXPECT_EQ(xaltest::readFile(dir.file("clues.txt")), doubled);
      EXPECT_EQ(fixed.out, "");
      continue;
    }
    EXPECT_EQ(xaltest::readFile(dir.file("clues.txt")), clues);
    // The whole output is compared, so exactly one fix under this one warning is allowed; a second
    // mend that happened to lead to the same bytes would show.
    EXPECT_EQ(fixed.out, "clues.txt: 1 fix (-Wleading-tab)\n");
    ++mended;
  }
  // Guards against an empty success: if nearly every tab were taken for a harmless one, the loop
  // would pass without having tested the mend.
  EXPECT_GE(mended, 20u);  // the example's lines hold about thirty tabs, a few of them before a number
}

}  // namespace
