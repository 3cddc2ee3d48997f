// Hostile and boundary sources, end to end: fields of exactly their buffer's
// length and one longer, in every field of every table; NUL bytes, 0x1A,
// carriage returns and every byte value in long texts; the input ending in
// every field and right after a list comma; the empty file. Each case states
// the whole console and the whole record file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hardening/hardening_support.h"
#include "tests/support/process.h"

namespace xalhard {
namespace {

// Feeds each table's compiler sources at the edge of what its parser accepts and compares the
// exact console text and record bytes that come out. One builder per table pairs each source with
// its stated outcome, and allCases joins these lists with one generated source whose carriage
// returns fall at chosen offsets. BoundaryInput runs the joined list twice, once from a file and
// once from standard input, and both tests end in expectExact. An expected outcome is built from
// the records finished before the sentinel or the error, so most sources open with one good record
// that has to survive whatever follows it.
struct BoundaryCase {
  std::string name;
  Table table;
  std::string source;
  // Console and record file in full, for failing sources too: a parse that stops early is still
  // expected to write the records it had finished.
  Outcome expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BoundaryCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const BoundaryCase& c, std::ostream* os) { *os << tableName(c.table) << " " << c.name; }

// The tab is part of the sentinel because the text is read as an ordinary first field, which ends
// at a tab. The case sentinel_without_tab shows the effect: with a line feed instead, the field
// stays open until the input runs out. No line feed is needed after the tab.
const std::string kSentinel = "END OF FILE\t";

// A number field of `width` characters whose value is `digit`: leading zeros.
std::string padded(char digit, size_t width) { return std::string(width - 1, '0') + digit; }

// Every byte value from 0x01 to 0xFF except 0x1A and `delimiter`; no carriage
// return in it stands before a line feed.
std::string everyByteBut(char delimiter) {
  // Ascending order is what keeps the carriage return away from a line feed: 0x0D is followed by
  // 0x0E, and the last byte is 0xFF, so the line feed a case appends does not form a CR LF pair
  // either. Reordering the bytes could make an expected CR vanish.
  std::string s;
  for (int b = 1; b < 256; ++b) {
    // 0x1A would end the input and the delimiter would end the field, so both are left out. With
    // '\n' as delimiter 253 bytes remain. The loop starts at 1 because a NUL would cut the text
    // short. The cast makes the comparison hold for delimiters above 0x7F where char is signed.
    if (b != 0x1A && b != static_cast<unsigned char>(delimiter)) s += static_cast<char>(b);
  }
  return s;
}

// Unlike everyByteBut this includes NUL, both delimiters and 0x1A, so it cannot pass through a
// field whole. NUL comes first, which leaves the field's text empty, and the delimiter comes
// before 0x1A, so the input ends in a later field than the one it started in.
std::string allByteValues() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// Longest text a short field takes, and one character more, which must stop the parse with
// kShortTooLong. The number fields are tested at the same two lengths through padded.
const std::string kShort79 = std::string(79, 'N');
const std::string kShort80 = std::string(80, 'N');
// The same pair for the long text fields: 99998 characters are kept in full, 99999 give
// kLongTooLong.
const std::string kLong99998 = std::string(99998, 'x');
const std::string kLong99999 = std::string(99999, 'x');

// A line is a number, a tab, a description and a line feed. NUL bytes are added as std::string(1,
// '\0') because a string literal converted to std::string stops at its first NUL. A NUL ends the
// stored text but not the field: after "ab", NUL, "cd" the parser still reads on to the line feed,
// or the sentinel behind it would not be recognised.
std::vector<BoundaryCase> deathCases() {
  const Table t = Table::kDeath;
  const std::string first = "1\tone\n";
  // The source holds the bare number while the record holds it added to kDeathKind, so "1" is
  // expected as kDeathKind + 1. This record comes before the tested line to show that a later
  // error does not lose it.
  const Rec one = deathRec(kDeathKind + 1, "one");
  auto two = [](const std::string& d) { return deathRec(kDeathKind + 2, d); };
  return {
      {"number_79", t, first + padded('5', 79) + "\tfive\n" + kSentinel,
       succeeded({one, deathRec(kDeathKind + 5, "five")})},
      {"number_80", t, first + padded('5', 80) + "\tfive\n" + kSentinel, failedWith({one}, kShortTooLong)},
      {"description_99998", t, first + "2\t" + kLong99998 + "\n" + kSentinel, succeeded({one, two(kLong99998)})},
      {"description_99999", t, first + "2\t" + kLong99999 + "\n" + kSentinel, failedWith({one}, kLongTooLong)},
      {"description_nul_ends_text", t, first + "2\tab" + std::string(1, '\0') + "cd\n" + kSentinel,
       succeeded({one, two("ab")})},
      {"number_nul_ends_text", t, "7" + std::string(1, '\0') + "9\tseven\n" + kSentinel,
       succeeded({deathRec(kDeathKind + 7, "seven")})},
      {"sentinel_before_nul", t, first + "END OF FILE" + std::string(1, '\0') + "junk\tnot read\n", succeeded({one})},
      {"description_0x1a_ends_input", t, first + "2\ttw\x1Ao\n" + kSentinel, failedWith({one}, kEndedEarly)},
      {"line_start_0x1a_ends_input", t, first + "\x1A" + kSentinel, failedWith({one}, kEndedEarly)},
      {"carriage_returns", t, "1\tone\r\n2\ta\rb\r\n3\tc\r\r\n" + kSentinel,
       succeeded({one, two("a\rb"), deathRec(kDeathKind + 3, "c\r")})},
      {"description_every_byte", t, first + "2\t" + everyByteBut('\n') + "\n" + kSentinel,
       succeeded({one, two(everyByteBut('\n'))})},
      // 0x00 empties the text, 0x0A ends it, the next number field runs into 0x1A.
      {"description_all_256_values", t, first + "2\t" + allByteValues() + "\n" + kSentinel,
       failedWith({one, two("")}, kEndedEarly)},
      {"ends_in_number", t, first + "2", failedWith({one}, kEndedEarly)},
      {"ends_in_description", t, first + "2\ttwo", failedWith({one}, kEndedEarly)},
      {"sentinel_without_tab", t, first + "END OF FILE\n", failedWith({one}, kEndedEarly)},
      {"empty_file", t, "", failedWith({}, kEndedEarly)},
  };
}

// The description ends at a tab here, so line feeds belong to its text: "l1", CR LF, "l2" is
// stored with a single line feed between the two parts, while a bare CR stays. An unfinished
// location list drops the whole character, which is why the ends_after_comma cases expect just the
// first record although name and description were already complete.
std::vector<BoundaryCase> characterCases() {
  const Table t = Table::kCharacter;
  // Each location is closed by a comma, and a line feed right after a comma closes the list. After
  // a comma the parser therefore needs one more byte to decide, which is the spot the cases ending
  // after a comma aim at.
  const std::string first = "1\tA\ta\t2,\n";
  const Rec one = characterRec(1, "A", "a", {2});
  return {
      {"identifier_79", t, first + padded('7', 79) + "\tB\tb\t3,\n" + kSentinel,
       succeeded({one, characterRec(7, "B", "b", {3})})},
      {"identifier_80", t, first + padded('7', 80) + "\tB\tb\t3,\n" + kSentinel, failedWith({one}, kShortTooLong)},
      {"name_79", t, first + "8\t" + kShort79 + "\tb\t3,\n" + kSentinel,
       succeeded({one, characterRec(8, kShort79, "b", {3})})},
      {"name_80", t, first + "8\t" + kShort80 + "\tb\t3,\n" + kSentinel, failedWith({one}, kShortTooLong)},
      {"location_79", t, first + "8\tB\tb\t3," + padded('6', 79) + ",\n" + kSentinel,
       succeeded({one, characterRec(8, "B", "b", {3, 6})})},
      {"location_80", t, first + "8\tB\tb\t3," + padded('6', 80) + ",\n" + kSentinel, failedWith({one}, kShortTooLong)},
      {"description_99998", t, first + "8\tB\t" + kLong99998 + "\t3,\n" + kSentinel,
       succeeded({one, characterRec(8, "B", kLong99998, {3})})},
      {"description_99999", t, first + "8\tB\t" + kLong99999 + "\t3,\n" + kSentinel, failedWith({one}, kLongTooLong)},
      {"nul_ends_name_and_description", t,
       first + "8\tB" + std::string(1, '\0') + "x\td" + std::string(1, '\0') + "e\t3,\n" + kSentinel,
       succeeded({one, characterRec(8, "B", "d", {3})})},
      {"carriage_returns", t, first + "8\tB\tl1\r\nl2\rm\t3,\r\n" + kSentinel,
       succeeded({one, characterRec(8, "B", "l1\nl2\rm", {3})})},
      {"description_every_byte", t, first + "8\tB\t" + everyByteBut('\t') + "\t3,\n" + kSentinel,
       succeeded({one, characterRec(8, "B", everyByteBut('\t'), {3})})},
      // 0x00 empties the description, 0x09 ends it, the first location runs into 0x1A.
      {"description_all_256_values", t, first + "8\tB\t" + allByteValues() + "\t3,\n" + kSentinel,
       failedWith({one}, kEndedEarly)},
      {"description_0x1a_ends_input", t, first + "8\tB\tde\x1Asc\t3,\n" + kSentinel, failedWith({one}, kEndedEarly)},
      {"ends_in_identifier", t, first + "8", failedWith({one}, kEndedEarly)},
      {"ends_in_name", t, first + "8\tB", failedWith({one}, kEndedEarly)},
      {"ends_in_description", t, first + "8\tB\tde", failedWith({one}, kEndedEarly)},
      {"ends_in_location", t, first + "8\tB\td\t3", failedWith({one}, kEndedEarly)},
      {"ends_after_comma", t, first + "8\tB\td\t3,", failedWith({one}, kEndedEarly)},
      {"ends_after_second_comma", t, first + "8\tB\td\t3,4,", failedWith({one}, kEndedEarly)},
      {"0x1a_after_comma", t, first + "8\tB\td\t3,\x1A\n" + kSentinel, failedWith({one}, kEndedEarly)},
      {"empty_file", t, "", failedWith({}, kEndedEarly)},
  };
}

// A numeric identifier is followed directly by the two references, but a word such as HELLO brings
// in an extra sequence field. The sequence cases need that word to reach the field at all; HELLO
// with sequence 2 is expected as identifier 0x80030002.
std::vector<BoundaryCase> talkCases() {
  const Table t = Table::kTalk;
  const std::string first = "1\t2\t3\tone\n";
  const Rec one = talkRec(1, 2, 3, "one");
  // The accepted cases differ in which field is padded, yet most of them must give this same
  // record, since leading zeros do not change a value.
  auto five = [](const std::string& d) { return talkRec(5, 6, 7, d); };
  return {
      {"identifier_79", t, first + padded('5', 79) + "\t6\t7\tfive\n" + kSentinel, succeeded({one, five("five")})},
      {"identifier_80", t, first + padded('5', 80) + "\t6\t7\tfive\n" + kSentinel, failedWith({one}, kShortTooLong)},
      {"sequence_79", t, first + "HELLO\t" + padded('2', 79) + "\t6\t7\tfive\n" + kSentinel,
       succeeded({one, talkRec(0x80030002u, 6, 7, "five")})},
      {"sequence_80", t, first + "HELLO\t" + padded('2', 80) + "\t6\t7\tfive\n" + kSentinel,
       failedWith({one}, kShortTooLong)},
      {"first_reference_79", t, first + "5\t" + padded('6', 79) + "\t7\tfive\n" + kSentinel,
       succeeded({one, five("five")})},
      {"first_reference_80", t, first + "5\t" + padded('6', 80) + "\t7\tfive\n" + kSentinel,
       failedWith({one}, kShortTooLong)},
      {"second_reference_79", t, first + "5\t6\t" + padded('7', 79) + "\tfive\n" + kSentinel,
       succeeded({one, five("five")})},
      {"second_reference_80", t, first + "5\t6\t" + padded('7', 80) + "\tfive\n" + kSentinel,
       failedWith({one}, kShortTooLong)},
      {"details_99998", t, first + "5\t6\t7\t" + kLong99998 + "\n" + kSentinel, succeeded({one, five(kLong99998)})},
      {"details_99999", t, first + "5\t6\t7\t" + kLong99999 + "\n" + kSentinel, failedWith({one}, kLongTooLong)},
      {"details_nul_ends_text", t, first + "5\t6\t7\tab" + std::string(1, '\0') + "cd\n" + kSentinel,
       succeeded({one, five("ab")})},
      {"carriage_returns", t, first + "5\t6\t7\ta\rb\r\n" + kSentinel, succeeded({one, five("a\rb")})},
      {"details_every_byte", t, first + "5\t6\t7\t" + everyByteBut('\n') + "\n" + kSentinel,
       succeeded({one, five(everyByteBut('\n'))})},
      {"details_0x1a_ends_input", t, first + "5\t6\t7\tfi\x1Ave\n" + kSentinel, failedWith({one}, kEndedEarly)},
      {"ends_in_identifier", t, first + "5", failedWith({one}, kEndedEarly)},
      {"ends_in_sequence", t, first + "HELLO\t2", failedWith({one}, kEndedEarly)},
      {"ends_in_first_reference", t, first + "5\t6", failedWith({one}, kEndedEarly)},
      {"ends_in_second_reference", t, first + "5\t6\t7", failedWith({one}, kEndedEarly)},
      {"ends_in_details", t, first + "5\t6\t7\tfive", failedWith({one}, kEndedEarly)},
      {"empty_file", t, "", failedWith({}, kEndedEarly)},
  };
}

// The item list sits in the middle of the line, so a tab after a comma closes it, not a line feed
// as in characterCases. PERPITEM takes a sequence field, as HELLO does for talk: sequence 3 gives
// identifier 0x20010003.
std::vector<BoundaryCase> clueCases() {
  const Table t = Table::kClue;
  const std::string first = "1\t2,\tone\n";
  const Rec one = clueRec(1, 2, "one");
  auto five = [](const std::string& d) { return clueRec(5, 6, d); };
  return {
      {"identifier_79", t, first + padded('5', 79) + "\t6,\tfive\n" + kSentinel, succeeded({one, five("five")})},
      {"identifier_80", t, first + padded('5', 80) + "\t6,\tfive\n" + kSentinel, failedWith({one}, kShortTooLong)},
      {"sequence_79", t, first + "PERPITEM\t" + padded('3', 79) + "\t6,\tfive\n" + kSentinel,
       succeeded({one, clueRec(0x20010003u, 6, "five")})},
      {"sequence_80", t, first + "PERPITEM\t" + padded('3', 80) + "\t6,\tfive\n" + kSentinel,
       failedWith({one}, kShortTooLong)},
      // The second word is the first non-zero item, here the long one.
      {"item_79", t, first + "5\t0," + padded('6', 79) + ",\tfive\n" + kSentinel, succeeded({one, five("five")})},
      {"item_80", t, first + "5\t0," + padded('6', 80) + ",\tfive\n" + kSentinel, failedWith({one}, kShortTooLong)},
      {"details_99998", t, first + "5\t6,\t" + kLong99998 + "\n" + kSentinel, succeeded({one, five(kLong99998)})},
      {"details_99999", t, first + "5\t6,\t" + kLong99999 + "\n" + kSentinel, failedWith({one}, kLongTooLong)},
      {"details_nul_ends_text", t, first + "5\t6,\tab" + std::string(1, '\0') + "cd\n" + kSentinel,
       succeeded({one, five("ab")})},
      {"carriage_returns", t, first + "5\t6,\ta\rb\r\n" + kSentinel, succeeded({one, five("a\rb")})},
      {"details_every_byte", t, first + "5\t6,\t" + everyByteBut('\n') + "\n" + kSentinel,
       succeeded({one, five(everyByteBut('\n'))})},
      {"details_0x1a_ends_input", t, first + "5\t6,\tfi\x1Ave\n" + kSentinel, failedWith({one}, kEndedEarly)},
      {"ends_in_identifier", t, first + "5", failedWith({one}, kEndedEarly)},
      {"ends_in_sequence", t, first + "PERPITEM\t3", failedWith({one}, kEndedEarly)},
      {"ends_in_item", t, first + "5\t6", failedWith({one}, kEndedEarly)},
      {"ends_after_comma", t, first + "5\t6,", failedWith({one}, kEndedEarly)},
      {"ends_after_second_comma", t, first + "5\t6,7,", failedWith({one}, kEndedEarly)},
      {"ends_in_details", t, first + "5\t6,\tfive", failedWith({one}, kEndedEarly)},
      {"empty_file", t, "", failedWith({}, kEndedEarly)},
  };
}

// Lines have the same two-field shape as in deathCases, but the identifier goes into the expected
// record as written, with no kind added.
std::vector<BoundaryCase> commandCases() {
  const Table t = Table::kCommand;
  const std::string first = "1\tone\n";
  const Rec one = commandRec(1, "one");
  auto five = [](const std::string& d) { return commandRec(5, d); };
  return {
      {"identifier_79", t, first + padded('5', 79) + "\tfive\n" + kSentinel, succeeded({one, five("five")})},
      {"identifier_80", t, first + padded('5', 80) + "\tfive\n" + kSentinel, failedWith({one}, kShortTooLong)},
      {"data_99998", t, first + "5\t" + kLong99998 + "\n" + kSentinel, succeeded({one, five(kLong99998)})},
      {"data_99999", t, first + "5\t" + kLong99999 + "\n" + kSentinel, failedWith({one}, kLongTooLong)},
      {"data_nul_ends_text", t, first + "5\tab" + std::string(1, '\0') + "cd\n" + kSentinel,
       succeeded({one, five("ab")})},
      {"carriage_returns", t, first + "5\ta\rb\r\n" + kSentinel, succeeded({one, five("a\rb")})},
      {"data_every_byte", t, first + "5\t" + everyByteBut('\n') + "\n" + kSentinel,
       succeeded({one, five(everyByteBut('\n'))})},
      {"data_0x1a_ends_input", t, first + "5\tfi\x1Ave\n" + kSentinel, failedWith({one}, kEndedEarly)},
      {"ends_in_identifier", t, first + "5", failedWith({one}, kEndedEarly)},
      {"ends_in_data", t, first + "5\tfive", failedWith({one}, kEndedEarly)},
      {"empty_file", t, "", failedWith({}, kEndedEarly)},
  };
}

// Carriage returns at the last byte before power-of-two offsets, where a
// reading layer that works in blocks has to look past the block to tell a
// CR LF pair from a bare CR. Lines alternate: CR LF at the line end (dropped)
// and a bare CR inside the description (kept).
BoundaryCase carriageReturnsAtBlockEdges() {
  // Source and outcome start empty and are built side by side below, so each line added to the
  // source has its record in recs.
  BoundaryCase c{"carriage_returns_at_block_edges", Table::kDeath, "", {}};
  std::vector<Rec> recs;
  uint32_t n = 0;
  bool bare = false;
  // Appends one numbered line and its expected record. Both offsets computed in the loop below
  // rely on the exact layout: number, tab, description, then CR LF or a lone line feed. A bare CR
  // needs a description of at least two characters.
  auto addLine = [&](size_t descriptionLength, bool bareCr) {
    ++n;
    const std::string prefix = std::to_string(n) + "\t";
    std::string description(descriptionLength, static_cast<char>('a' + n % 26));
    if (bareCr) {
      // The CR stands second to last, before a letter.
      description[descriptionLength - 2] = '\r';
      c.source += prefix + description + "\n";
    } else {
      // This CR belongs to the line end and is left out of the expected description; the one
      // placed inside the text above is kept in it.
      c.source += prefix + description + "\r\n";
    }
    recs.push_back(deathRec(kDeathKind + n, description));
  };
  // Nine targets, from 4096 to 1048576. Starting with CR LF and alternating, five get a dropped CR
  // and four a kept one.
  for (size_t target = size_t{1} << 12; target <= size_t{1} << 20; target <<= 1) {
    // Offsets count from zero, so this is the last byte of a block that ends at target. The byte
    // that decides the CR's meaning is then the first one of the next block.
    const size_t crAt = target - 1;
    // Fill with ordinary lines until one line can put its CR at crAt.
    while (crAt - c.source.size() > 90000) addLine(60000, false);
    // Has to be computed after the filler lines, which advance n, and uses n + 1 because addLine
    // increments n before it writes the number.
    const size_t prefixLength = std::to_string(n + 1).size() + 1;
    if (bare) {
      // For target 8192 the source already has 4097 bytes and the prefix takes 2, so the
      // description gets 8191 - 4097 - 2 + 2 = 4094 characters. Its CR at index 4092 lands on 4097
      // + 2 + 4092 = 8191. The subtraction is unsigned but cannot wrap: filler stops while at
      // least about 30000 bytes are left, and 90000 keeps the line under the long-text limit.
      addLine(crAt - c.source.size() - prefixLength + 2, true);  // CR at crAt, a letter after it
    } else {
      // For target 4096 the source is empty and the prefix is "1" and a tab, so 4093 characters
      // follow and the CR that addLine appends falls on offset 4095.
      addLine(crAt - c.source.size() - prefixLength, false);  // CR at crAt, line feed at crAt + 1
    }
    bare = !bare;
  }
  c.source += kSentinel;
  c.expected = succeeded(recs);
  return c;
}

// Case names repeat between tables (empty_file is in all five lists), so a name identifies a case
// only together with its table.
std::vector<BoundaryCase> allCases() {
  std::vector<BoundaryCase> all;
  for (auto cases : {characterCases(), talkCases(), clueCases(), commandCases(), deathCases()}) {
    all.insert(all.end(), cases.begin(), cases.end());
  }
  all.push_back(carriageReturnsAtBlockEdges());
  return all;
}

// Holds the comparison that both ways of feeding the source share, so file and pipe are held to
// the same outcome.
class BoundaryInput : public testing::TestWithParam<BoundaryCase> {
 protected:
  void expectExact(const xaltest::RunResult& r, const std::string& recordFile) {
    const BoundaryCase& c = GetParam();
    // Zero is expected for failing sources as well: the compilers report a bad source on the
    // console, not through the exit status.
    EXPECT_EQ(0, r.exitStatus);
    EXPECT_EQ(0, r.signal);
    EXPECT_EQ("", r.err);
    EXPECT_TRUE(sameBytes(c.expected.console, maskAddresses(r.out))) << "console";
    bool exists = false;
    const std::string records = xaltest::readFile(recordFile, &exists);
    // Checked apart from the contents, so that a missing record file is not mistaken for one
    // without any records, as in the empty_file cases.
    EXPECT_TRUE(exists);
    EXPECT_TRUE(sameBytes(c.expected.records, records)) << "record file";
  }
};

TEST_P(BoundaryInput, FromAFile) {
  const BoundaryCase& c = GetParam();
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("source.txt"), c.source);
  // The temporary folder is passed as the run's directory, which lets the arguments be plain
  // names. These stay the same between runs, unlike a full temporary path.
  expectExact(runCompiler(c.table, {"source.txt", "out.dat"}, dir.path()), dir.file("out.dat"));
}

// The same bytes through a pipe, which cannot be read in place.
TEST_P(BoundaryInput, FromAPipe) {
  const BoundaryCase& c = GetParam();
  xaltest::TempDir dir;
  // Only the source comes through standard input; the record file is still written to the folder
  // and read back from there.
  expectExact(runCompiler(c.table, {"/dev/stdin", "out.dat"}, dir.path(), fedWith(c.source)), dir.file("out.dat"));
}

INSTANTIATE_TEST_SUITE_P(Tables, BoundaryInput, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<BoundaryCase>& p) {
                           // GoogleTest requires unique parameter names within a suite, and the
                           // table prefix provides that for names such as carriage_returns that
                           // several tables use.
                           return caseName(tableName(p.param.table) + "_" + p.param.name);
                         });

}  // namespace
}  // namespace xalhard
