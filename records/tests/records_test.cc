// The game's record library: every file that no source gives is refused at
// the record and byte decode names, by each way of opening it; records are
// read in place by number and by identifier; the keyword names and values are
// the compilers'.
#include "tests/support/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/keyword_table.h"
#include "tests/support/files.h"
#include "tests/xaledit/decode_fault_cases.h"
#include "tools/registry/table_registry.h"
#include "xal/records.h"

extern "C" {
#include "records/src/record_scan.h"
}

namespace {

using xaltest::le32;
using xaltest::withNul;

// Leads from the tools' enumeration to the class bits by which the record library knows a table.
// The kind must be a registered one, as the pointer found is used unchecked.
uint32_t classOfKind(XalTableKind kind) { return xal::registry::ofKind(kind)->description->classBits; }

// What one way of reading gave. The tests look at the fault when the result is XAL_BAD_FILE; for
// other results it tells nothing they use.
struct Opened {
  int result;
  xal_fault fault;
};

// The three ways a game opens bytes: checked alone, indexed in its own memory, and from a path.
std::vector<Opened> openEveryWay(uint32_t kind, const std::string& bytes, unsigned flags) {
  // Four results for the three ways, because an index in memory is made twice: 0 is the check
  // alone, 1 the library's own memory, 2 the caller's memory, 3 the path. The vector starts them
  // zeroed.
  std::vector<Opened> opened(4);
  size_t count = 0;
  opened[0].result = xal_records_check(kind, bytes.data(), bytes.size(), flags, &count, &opened[0].fault);
  xal_table table;
  opened[1].result = xal_table_open(&table, kind, bytes.data(), bytes.size(), flags, &opened[1].fault);
  // Closed whatever the result was, so a refused opening must also leave a table that can be
  // closed.
  xal_table_close(&table);
  // Elements of size_t keep the memory aligned for the index. The smallest record, a command
  // without text, has 5 bytes and so brings 5 elements, 40 bytes where size_t has 8. The extra
  // element keeps the pointer from being null when there are no bytes.
  std::vector<size_t> memory(1 + bytes.size());  // more than any index of these bytes needs
  opened[2].result = xal_table_open_in(&table, kind, bytes.data(), bytes.size(), flags, memory.data(),
                                       memory.size() * sizeof(size_t), &opened[2].fault);
  xaltest::TempDir dir;
  xaltest::writeFile(dir.file("table.dat"), bytes);
  opened[3].result = xal_table_open_file(&table, kind, dir.file("table.dat").c_str(), flags, &opened[3].fault);
  xal_table_close(&table);
  return opened;
}

TEST(RecordsLibrary, EveryDecodeFaultIsRefusedAtTheSameRecordAndByte) {
  for (const xaltest::FaultCase& c : xaltest::kFaults) {
    SCOPED_TRACE(c.name);
    // A broken record has to be told in the same way with and without the class check, so both
    // flags expect the same fault.
    for (const unsigned flags : {0u, unsigned{XAL_ANY_CLASS}}) {
      for (const Opened& opened : openEveryWay(classOfKind(c.kind), c.records, flags)) {
        ASSERT_EQ(opened.result, XAL_BAD_FILE);
        EXPECT_EQ(opened.fault.record_number, c.recordNumber);
        EXPECT_EQ(opened.fault.record_offset, c.recordOffset);
        EXPECT_EQ(opened.fault.offset, c.offset);
        // The case holds just a part of the message, so it is searched for and not compared whole.
        EXPECT_NE(std::string(opened.fault.message).find(c.what), std::string::npos) << opened.fault.message;
      }
    }
  }
}

// Sound records of a table, `count` of them, with identifiers out of order
// (and some repeated) so that the index must be sorted.
std::string soundRecords(uint32_t kind, size_t count) {
  // The fixed seed makes the same records on each run, and the standard fixes the numbers this
  // generator gives, so a failure can be repeated.
  std::mt19937 random(7);
  std::string bytes;
  for (size_t i = 0; i < count; ++i) {
    // The low part runs from 1 to 60000. It stays clear of the class bits, and adding 1 avoids the
    // bare class value, which the walk does not pass for a death. With 120000 records, more than
    // there are values, some identifiers must repeat.
    const uint32_t identifier = kind | (1 + static_cast<uint32_t>(random() % 60000));
    // From 0 to 39 copies of one lower-case letter, so empty texts occur and none can equal the
    // upper-case END OF FILE that the walk looks for.
    const std::string text(random() % 40, static_cast<char>('a' + i % 26));
    switch (kind) {
      case XAL_KIND_CHARACTER:
        // The name is cut to 20 bytes while the description keeps its full length, since each text
        // of a layout has a longest length of its own.
        bytes += xaltest::characterRec(identifier, text.substr(0, 20), text, {5, 6}).bytes;
        break;
      case XAL_KIND_TALK:
        bytes += xaltest::talkRec(identifier, 1, 2, text).bytes;
        break;
      case XAL_KIND_CLUE:
        bytes += xaltest::clueRec(identifier, 3, text).bytes;
        break;
      case XAL_KIND_COMMAND:
        bytes += xaltest::commandRec(identifier, text).bytes;
        break;
      default:
        bytes += xaltest::deathRec(identifier, text).bytes;
    }
  }
  return bytes;
}

// The fault of the bytes as the reader of one record at a time finds it.
Opened faultRecordByRecord(uint32_t kind, const std::string& bytes, unsigned flags) {
  // Reads on from record to record, each starting where the last one ended, until a result is not
  // XAL_OK. Sound bytes also end the loop, with XAL_END, so the caller must check which of the two
  // it got.
  Opened found{XAL_OK, {}};
  size_t offset = 0;
  for (size_t number = 1;; ++number) {
    xal_record record;
    found.result = xal_record_read(kind, bytes.data(), bytes.size(), offset, number, flags, &record, &found.fault);
    if (found.result != XAL_OK) return found;
    offset += record.size;
  }
}

// A file of several megabytes is read into memory of its own (on Linux a
// mapping of huge pages) and indexed as it is checked: every fault far into
// it is found where and as the reader of one record at a time finds it, and
// its index is the index of the same bytes opened in memory.
TEST(RecordsLibrary, ALargeFileIsCheckedAndIndexedAsTheBytesInMemory) {
  // Enough for the shortest records: a command has 5 bytes and about 19.5 of text on average, so
  // 120000 of them make about 2.9 million bytes, above the 2097152 asked for below.
  constexpr size_t kCount = 120000;
  xaltest::TempDir dir;
  std::map<uint32_t, std::string> sound;
  for (const xaltest::FaultCase& c : xaltest::kFaults) {
    SCOPED_TRACE(c.name);
    const uint32_t kind = classOfKind(c.kind);
    // The sound records are made once for a kind and kept, as several faults can belong to the
    // same kind.
    if (sound.count(kind) == 0) sound[kind] = soundRecords(kind, kCount);
    ASSERT_GT(sound[kind].size(), size_t{2} << 20) << "larger than a huge page";
    // The faulty records follow the sound ones, so their numbers and offsets move up: a fault in
    // record 1 of the case must be told as record 120001.
    const std::string bytes = sound[kind] + c.records;
    xaltest::writeFile(dir.file("table.dat"), bytes);
    for (const unsigned flags : {0u, unsigned{XAL_ANY_CLASS}}) {
      const Opened expected = faultRecordByRecord(kind, bytes, flags);
      ASSERT_EQ(expected.result, XAL_BAD_FILE);
      // The reader of one record at a time is first held to the numbers of the case; after that
      // its fault is the measure for the check and for the file.
      EXPECT_EQ(expected.fault.record_number, kCount + c.recordNumber);
      EXPECT_EQ(expected.fault.offset, sound[kind].size() + c.offset);
      Opened checked{XAL_OK, {}};
      size_t count = 0;
      checked.result = xal_records_check(kind, bytes.data(), bytes.size(), flags, &count, &checked.fault);
      xal_table table;
      Opened fromFile{XAL_OK, {}};
      fromFile.result = xal_table_open_file(&table, kind, dir.file("table.dat").c_str(), flags, &fromFile.fault);
      for (const Opened& opened : {checked, fromFile}) {
        ASSERT_EQ(opened.result, XAL_BAD_FILE);
        EXPECT_EQ(opened.fault.record_number, expected.fault.record_number);
        EXPECT_EQ(opened.fault.record_offset, expected.fault.record_offset);
        EXPECT_EQ(opened.fault.offset, expected.fault.offset);
        // The message is compared whole, so the numbers written into it must agree as well.
        EXPECT_STREQ(opened.fault.message, expected.fault.message);
      }
    }
  }
  for (const uint32_t kind : {XAL_KIND_CHARACTER, XAL_KIND_TALK, XAL_KIND_CLUE, XAL_KIND_COMMAND, XAL_KIND_DEATH}) {
    SCOPED_TRACE(kind);
    const std::string bytes = soundRecords(kind, kCount);
    xaltest::writeFile(dir.file("table.dat"), bytes);
    xal_table fromFile;
    xal_table inMemory;
    xal_fault fault;
    ASSERT_EQ(xal_table_open_file(&fromFile, kind, dir.file("table.dat").c_str(), 0, &fault), XAL_OK) << fault.message;
    ASSERT_EQ(xal_table_open(&inMemory, kind, bytes.data(), bytes.size(), 0, &fault), XAL_OK) << fault.message;
    ASSERT_EQ(fromFile.count, kCount);
    ASSERT_EQ(inMemory.count, fromFile.count);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(fromFile.bytes), fromFile.size), bytes);
    EXPECT_TRUE(std::equal(fromFile.offsets, fromFile.offsets + fromFile.count, inMemory.offsets));
    // Equal identifiers must also come in the same order, so the index of an entry is compared
    // along with its identifier.
    EXPECT_TRUE(std::equal(
        fromFile.sorted, fromFile.sorted + fromFile.count, inMemory.sorted,
        [](const xal_entry& a, const xal_entry& b) { return a.identifier == b.identifier && a.index == b.index; }));
    // Counts the entries that sorting moved away from their place in the file. If few had moved,
    // two equal indexes would say little about the sort.
    size_t moved = 0;
    for (size_t p = 0; p < fromFile.count; ++p) moved += fromFile.sorted[p].index != p ? 1 : 0;
    EXPECT_GT(moved, fromFile.count / 2) << "the records lie out of identifier order";
    xal_record last;
    xal_table_record(&fromFile, fromFile.count - 1, &last);
    // The last record must end with the last byte, so nothing is left over after the walk.
    EXPECT_EQ(last.offset + last.size, bytes.size());
    xal_table_close(&fromFile);
    xal_table_close(&inMemory);
  }
}

TEST(RecordsLibrary, AnIdentifierOutsideTheTablesClassIsRefusedUnlessAnyClassIsAsked) {
  // The identifier is the first word of a record, so recordOffset serves as the fault's own offset
  // too.
  const struct {
    const char* name;
    uint32_t kind;
    std::string records;
    size_t recordNumber;
    size_t recordOffset;
    const char* what;
  } kCases[] = {
      {"a talk line numbered 12", XAL_KIND_TALK, xaltest::kOneTalkRecords + le32(12) + le32(0) + le32(0) + withNul("x"),
       2, 16, "the identifier 0x0000000C is not of the talk class at byte offset 16"},
      {"a command of the word 0", XAL_KIND_COMMAND, le32(0) + withNul(""), 1, 0, "0x00000000 is not of the command"},
      {"a command word HELLO, a talk keyword", XAL_KIND_COMMAND, le32(XAL_TALK_HELLO) + withNul("hi"), 1, 0,
       "0x80030000 is not of the command class"},
      {"a death whose number left the class", XAL_KIND_DEATH, le32(0x20000000u) + le32(0) + withNul("x"), 1, 0,
       "not of the death class"},
      {"a character of a room's class", XAL_KIND_CHARACTER,
       le32(XAL_KIND_ROOM + 1) + withNul("a") + withNul("") + le32(0), 1, 0, "not of the character class"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const Opened& opened : openEveryWay(c.kind, c.records, 0)) {
      ASSERT_EQ(opened.result, XAL_BAD_FILE);
      EXPECT_EQ(opened.fault.record_number, c.recordNumber);
      EXPECT_EQ(opened.fault.record_offset, c.recordOffset);
      EXPECT_EQ(opened.fault.offset, c.recordOffset);
      EXPECT_NE(std::string(opened.fault.message).find(c.what), std::string::npos) << opened.fault.message;
    }
    // The same bytes open once the class is not asked for, which shows that the class was their
    // one fault.
    for (const Opened& opened : openEveryWay(c.kind, c.records, XAL_ANY_CLASS)) EXPECT_EQ(opened.result, XAL_OK);
  }
}

TEST(RecordsLibrary, RecordsAreReadInPlaceWithTheirWordsTextsAndList) {
  const std::string bytes = xaltest::characterRec(XAL_CHARACTER_ALAQUA, "Ala", "abc", {5, 6}).bytes +
                            xaltest::characterRec(XAL_CHARACTER_SENWE, "Senwe", "", {}).bytes;
  xal_table table;
  xal_fault fault;
  ASSERT_EQ(xal_table_open(&table, XAL_KIND_CHARACTER, bytes.data(), bytes.size(), 0, &fault), XAL_OK) << fault.message;
  ASSERT_EQ(table.count, 2u);
  xal_record record;
  xal_table_record(&table, 0, &record);
  EXPECT_EQ(record.number, 1u);
  EXPECT_EQ(record.offset, 0u);
  // 4 bytes of identifier, 4 for "Ala" and its 0x00, 4 for "abc" and its 0x00, and 12 for the
  // words 5, 6 and the ending 0 make 24.
  EXPECT_EQ(record.size, 24u);
  EXPECT_EQ(record.identifier, XAL_CHARACTER_ALAQUA);
  EXPECT_EQ(record.text_count, 2u);
  EXPECT_EQ(record.texts[XAL_CHARACTER_TEXT_NAME].bytes, bytes.data() + 4) << "a text points into the bytes";
  EXPECT_EQ(std::string(record.texts[XAL_CHARACTER_TEXT_NAME].bytes, record.texts[XAL_CHARACTER_TEXT_NAME].length),
            "Ala");
  // Read without its length, to show that the 0x00 in the file ends the text for C functions too.
  EXPECT_EQ(std::string(record.texts[XAL_CHARACTER_TEXT_DESCRIPTION].bytes), "abc");
  // The 0 that ends the list is not counted as an item.
  ASSERT_EQ(record.list_count, 2u);
  EXPECT_EQ(xal_list_item(&record, 0), 5u);
  EXPECT_EQ(xal_list_item(&record, 1), 6u);
  xal_table_record(&table, 1, &record);
  EXPECT_EQ(record.offset, 24u);
  EXPECT_EQ(record.list_count, 0u);
  EXPECT_EQ(record.texts[XAL_CHARACTER_TEXT_DESCRIPTION].length, 0u);
  xal_table_close(&table);
  // Closing also sets the count to 0, so a closed table shows no records.
  EXPECT_EQ(table.count, 0u);
}

TEST(RecordsLibrary, TalkAndClueIdentifiersSplitIntoKeywordAndSequenceNumber) {
  // The sequence number is the low 16 bits: HELLO is 0x80030000, so adding 2 gives 0x80030002,
  // which splits into 0x80030000 and 2.
  const std::string talk = xaltest::talkRec(XAL_TALK_HELLO + 2, XAL_CHARACTER_ALAQUA, 7, "abc").bytes;
  // 0xFFFF is the highest number that fits the 16 bits; one more would run into the keyword.
  const std::string clue = xaltest::clueRec(XAL_CLUE_PERPITEM + 0xFFFF, XAL_CHARACTER_ANOKI, "x").bytes;
  const std::string command = xaltest::commandRec(XAL_COMMAND_LOOK, "at it").bytes;
  // The cases refer to the strings above without copying them, so those must outlive the array.
  const struct {
    uint32_t kind;
    const std::string& bytes;
    uint32_t keyword;
    uint32_t sequence;
  } kCases[] = {
      {XAL_KIND_TALK, talk, XAL_TALK_HELLO, 2},
      {XAL_KIND_CLUE, clue, XAL_CLUE_PERPITEM, 0xFFFF},
      {XAL_KIND_COMMAND, command, XAL_COMMAND_LOOK, 0},
  };
  for (const auto& c : kCases) {
    xal_record record;
    xal_fault fault;
    ASSERT_EQ(xal_record_read(c.kind, c.bytes.data(), c.bytes.size(), 0, 1, 0, &record, &fault), XAL_OK)
        << fault.message;
    EXPECT_EQ(record.keyword, c.keyword);
    EXPECT_EQ(record.sequence, c.sequence);
  }
  xal_record record;
  xal_fault fault;
  ASSERT_EQ(xal_record_read(XAL_KIND_TALK, talk.data(), talk.size(), 0, 1, 0, &record, &fault), XAL_OK);
  EXPECT_EQ(record.words[XAL_TALK_WORD_FIRST_REFERENCE], XAL_CHARACTER_ALAQUA);
  EXPECT_EQ(record.words[XAL_TALK_WORD_SECOND_REFERENCE], 7u);
  // An offset equal to the size is the regular end and not a fault, which is how a loop over the
  // records knows to stop.
  EXPECT_EQ(xal_record_read(XAL_KIND_TALK, talk.data(), talk.size(), talk.size(), 2, 0, &record, &fault), XAL_END);
}

// Many records in no order, duplicates among them, identifiers that differ in
// every byte: each is found as the first of its equals, and a range holds them all.
TEST(RecordsLibrary, LookupByIdentifierFindsTheFirstOfEqualsInFileOrder) {
  std::mt19937 random(7);
  std::vector<uint32_t> identifiers;
  std::string bytes;
  for (int i = 0; i < 5000; ++i) {
    // About one in three takes one of 40 values with a sequence number of 0, so some 1670 records
    // share them and repeat often. The others draw on the 26 bits below the class, which the mask
    // leaves untouched.
    const uint32_t low = static_cast<uint32_t>(random() % 3 == 0 ? (random() % 40) << 16 : random() & 0x03FFFFFFu);
    const uint32_t identifier = XAL_KIND_TALK | low;
    identifiers.push_back(identifier);
    bytes += xaltest::talkRec(identifier, 0, 0, std::string(random() % 5, 'd')).bytes;
  }
  // Exactly the memory the library asks for this count, so the opening also shows that the amount
  // it names is enough.
  std::vector<size_t> memory(xal_table_memory(identifiers.size()) / sizeof(size_t));
  xal_table table;
  xal_fault fault;
  ASSERT_EQ(xal_table_open_in(&table, XAL_KIND_TALK, bytes.data(), bytes.size(), 0, memory.data(),
                              memory.size() * sizeof(size_t), &fault),
            XAL_OK)
      << fault.message;
  EXPECT_EQ(table.block, nullptr) << "the caller's memory holds the index";
  for (size_t i = 0; i < identifiers.size(); ++i) {
    size_t found = 0;
    ASSERT_EQ(xal_table_find(&table, identifiers[i], &found), XAL_OK);
    // std::find goes through the identifiers in file order and so gives the first of the equals,
    // the same one the lookup must choose.
    EXPECT_EQ(found, static_cast<size_t>(std::find(identifiers.begin(), identifiers.end(), identifiers[i]) -
                                         identifiers.begin()));
  }
  size_t found = 0;
  // Relies on the seed above not drawing the highest talk identifier; 0 on the next line lies
  // below the whole class.
  EXPECT_EQ(xal_table_find(&table, XAL_KIND_TALK | 0x03FFFFFFu, &found), XAL_NOT_FOUND);
  EXPECT_EQ(xal_table_find(&table, 0, &found), XAL_NOT_FOUND);

  // Every line of the keyword 5, sequence numbers aside, by identifier and then file order.
  const uint32_t keyword = XAL_KIND_TALK | 5u << 16;
  std::vector<size_t> expected;
  for (size_t i = 0; i < identifiers.size(); ++i) {
    if ((identifiers[i] & ~XAL_SEQUENCE_MASK) == keyword) expected.push_back(i);
  }
  // A stable sort, because lines with the same identifier must stay in file order.
  std::stable_sort(expected.begin(), expected.end(),
                   [&](size_t a, size_t b) { return identifiers[a] < identifiers[b]; });
  size_t first = 0;
  size_t count = 0;
  // The bounds are the keyword with sequence number 0 and with 0xFFFF, so they span its lines and
  // no other keyword's.
  xal_table_range(&table, keyword, keyword | XAL_SEQUENCE_MASK, &first, &count);
  ASSERT_EQ(count, expected.size());
  // The range counts positions in identifier order; xal_table_by_identifier turns such a position
  // into the record's index in the file.
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(xal_table_by_identifier(&table, first + i), expected[i]);
  // A lower bound above the upper one gives an empty range.
  xal_table_range(&table, 9, 3, &first, &count);
  EXPECT_EQ(count, 0u);
}

// A file is read a piece at a time: records across the pieces' edges, a
// record longer than several pieces, and faults far into the file are found
// as in the bytes whole.
TEST(RecordsLibrary, AFileReadInPiecesIsCheckedAsTheBytesWhole) {
  std::mt19937 random(3);
  std::string talk;
  while (talk.size() < (size_t{5} << 20)) {
    // The remainder keeps the sequence number below 1000, so the identifiers stay within the
    // keyword HELLO while the texts vary from 0 to 2999 bytes.
    talk += xaltest::talkRec(XAL_TALK_HELLO + static_cast<uint32_t>(talk.size() % 1000), 0, 0,
                             std::string(random() % 3000, 'd'))
                .bytes;
  }
  std::string longList = le32(XAL_CHARACTER_ALAQUA) + withNul("a") + withNul("b");
  // Starts at 1 because a 0 would end the list. The items take 2800000 bytes, and the identifier,
  // two texts and ending 0 add 12.
  for (uint32_t i = 1; i <= 700000; ++i) longList += le32(i);
  longList += le32(0);
  const struct {
    const char* name;
    uint32_t kind;
    std::string bytes;
  } kCases[] = {
      {"whole", XAL_KIND_TALK, talk},
      {"a line feed in the last details", XAL_KIND_TALK,
       talk + le32(XAL_TALK_HELLO) + le32(0) + le32(0) + withNul("a\nb")},
      {"cut inside the last record", XAL_KIND_TALK, talk + le32(XAL_TALK_HELLO) + le32(0)},
      {"a list of 2.8 MB", XAL_KIND_CHARACTER, longList + longList},
      {"a list cut short", XAL_KIND_CHARACTER, longList + longList.substr(0, longList.size() - 4)},
  };
  xaltest::TempDir dir;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    size_t count = 0;
    xal_fault whole;
    // The check of the whole bytes in memory sets the result, and for a bad file also the fault,
    // that opening the file must repeat.
    const int expected = xal_records_check(c.kind, c.bytes.data(), c.bytes.size(), 0, &count, &whole);
    xaltest::writeFile(dir.file("table.dat"), c.bytes);
    xal_table table;
    xal_fault fault;
    ASSERT_EQ(xal_table_open_file(&table, c.kind, dir.file("table.dat").c_str(), 0, &fault), expected);
    if (expected == XAL_OK) {
      EXPECT_EQ(table.count, count);
      xal_record last;
      xal_table_record(&table, table.count - 1, &last);
      EXPECT_EQ(last.offset + last.size, c.bytes.size());
      if (c.kind == XAL_KIND_CHARACTER) {
        EXPECT_EQ(last.list_count, 700000u);
      }
      xal_table_close(&table);
    } else {
      EXPECT_EQ(fault.record_number, whole.record_number);
      EXPECT_EQ(fault.offset, whole.offset);
      EXPECT_STREQ(fault.message, whole.message);
      // Makes sure that the faults lie beyond the first MiB; the cut list, for one, is in a record
      // that starts at 2800012.
      EXPECT_GT(fault.offset, size_t{1} << 20);
    }
  }
}

// The walk that writes the index of a large file as it checks it stops at
// the room it was given, however many records follow.
TEST(RecordsLibrary, AWalkWritesNoMoreOfTheIndexThanItHasRoomFor) {
  const std::string bytes = xaltest::kOneTalkRecords + xaltest::kOneTalkRecords;
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  // Both arrays are filled with 7, a value the walk would not write here, so a write past the room
  // shows up.
  size_t offsets[2] = {7, 7};
  xal_entry entries[2] = {{7, 7}, {7, 7}};
  xal_fault fault;
  xal_walk walk;
  // Starting zeroes the walk, so the arrays and the room must be set after it. The bytes end with
  // a text's 0x00, which lets their end serve as scan_end as well.
  xal_walk_start(&walk, xal_layout_of(XAL_KIND_TALK), 0, at, bytes.size(), bytes.size());
  walk.offsets = offsets;
  walk.entries = entries;
  walk.room = 1;
  EXPECT_EQ(xal_walk_records(&walk, &fault), XAL_NO_MEMORY);
  // The second record was read but found no room; the walk returns before it adds to the count.
  EXPECT_EQ(walk.count, 1u);
  EXPECT_EQ(offsets[0], 0u);
  EXPECT_EQ(entries[0].identifier, 0x80030002u);
  EXPECT_EQ(offsets[1], 7u) << "written past the room";
  EXPECT_EQ(entries[1].identifier, 7u) << "written past the room";
  // Starting again puts the position and the count back to 0 and clears the arrays, which is why
  // they are set once more.
  xal_walk_start(&walk, xal_layout_of(XAL_KIND_TALK), 0, at, bytes.size(), bytes.size());
  walk.offsets = offsets;
  walk.entries = entries;
  walk.room = 2;
  EXPECT_EQ(xal_walk_records(&walk, &fault), XAL_OK);
  EXPECT_EQ(walk.count, 2u);
  EXPECT_EQ(offsets[1], xaltest::kOneTalkRecords.size());
  EXPECT_EQ(entries[1].index, 1u);
}

TEST(RecordsLibrary, TheCallersMemoryMustHoldTheIndex) {
  const std::string bytes = xaltest::kOneTalkRecords + xaltest::kOneTalkRecords;
  std::vector<size_t> memory(xal_table_memory(2) / sizeof(size_t));
  xal_table table;
  xal_fault fault;
  // One byte less than needed must be refused, and with a result of its own, so a caller can tell
  // short memory from a bad file.
  EXPECT_EQ(xal_table_open_in(&table, XAL_KIND_TALK, bytes.data(), bytes.size(), 0, memory.data(),
                              memory.size() * sizeof(size_t) - 1, &fault),
            XAL_SHORT_MEMORY);
  EXPECT_EQ(table.count, 0u);
  EXPECT_EQ(xal_table_open_in(&table, XAL_KIND_TALK, bytes.data(), bytes.size(), 0, memory.data(),
                              memory.size() * sizeof(size_t), &fault),
            XAL_OK);
  EXPECT_EQ(table.count, 2u);
  // No records need no index, so null memory of size 0 is accepted.
  EXPECT_EQ(xal_table_open_in(&table, XAL_KIND_TALK, "", 0, 0, nullptr, 0, &fault), XAL_OK) << "an empty table";
  // The size of such an index would overflow. SIZE_MAX is returned in place of a small wrapped
  // number, which a caller could take for enough.
  EXPECT_EQ(xal_table_memory(SIZE_MAX / 2), SIZE_MAX) << "a count whose index no memory holds";
}

TEST(RecordsLibrary, OpeningWhatIsNoTableFileSaysWhy) {
  xaltest::TempDir dir;
  xal_table table;
  xal_fault fault;
  EXPECT_EQ(xal_table_open_file(&table, XAL_KIND_TALK, dir.file("missing.dat").c_str(), 0, &fault), XAL_CANNOT_READ);
  EXPECT_EQ(xal_table_open_file(&table, XAL_KIND_TALK, dir.path().c_str(), 0, &fault), XAL_CANNOT_READ) << "a folder";
  xaltest::writeFile(dir.file("empty.dat"), "");
  // A file of no bytes is a sound table of no records, unlike a missing file.
  EXPECT_EQ(xal_table_open_file(&table, XAL_KIND_DEATH, dir.file("empty.dat").c_str(), 0, &fault), XAL_OK);
  EXPECT_EQ(table.count, 0u);
  xal_table_close(&table);
  // A kind must match a layout exactly, so 0x80000001, with a bit set below the class, has none.
  // Empty bytes are sound for a known kind, which leaves the kind as the reason for the refusal.
  for (const uint32_t kind : {XAL_KIND_ROOM, 0u, 0x80000001u}) {
    EXPECT_EQ(xal_layout_of(kind), nullptr);
    EXPECT_EQ(xal_table_open(&table, kind, "", 0, 0, &fault), XAL_NO_LAYOUT);
    EXPECT_EQ(xal_table_open_file(&table, kind, dir.file("empty.dat").c_str(), 0, &fault), XAL_NO_LAYOUT);
  }
  EXPECT_STREQ(xal_result_text(XAL_BAD_FILE), "no record file of the kind");
}

TEST(RecordsLibrary, KeywordsHaveTheCompilersValuesInAnyLetterCase) {
  for (const xal::keyword_table::Keyword& keyword : xal::keyword_table::kTable) {
    std::string lower(keyword.word);
    // Moves a letter from A to Z to its lower case; this holds because the table's words consist
    // of upper-case letters alone.
    for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
    EXPECT_EQ(xal_keyword_value(lower.c_str()), keyword.value) << lower;
    const char* name = xal_keyword_name(keyword.value);
    ASSERT_NE(name, nullptr);
    // The name is not compared with the word, as synonyms share a value and one name: WALK comes
    // back as GO. What must hold is that the name leads to the same value.
    EXPECT_EQ(xal_keyword_value(name), keyword.value) << "the first of the synonyms names the value";
  }
  EXPECT_STREQ(xal_keyword_name(XAL_COMMAND_WALK), "GO");
  EXPECT_EQ(XAL_COMMAND_CHECK, XAL_COMMAND_LOOK);
  // Blanks around a word, part of a word and an overlong word must not match; 0 stands for no
  // keyword.
  for (const char* word : {"", " HELLO", "HELLO ", "HELL", "hellohellohellohellohellohellohello"}) {
    EXPECT_EQ(xal_keyword_value(word), 0u) << '"' << word << '"';
  }
  EXPECT_EQ(xal_keyword_name(0x08000010u), nullptr);
  EXPECT_EQ(xal_keyword_name(0), nullptr);
  // The sequence number does not change the class.
  EXPECT_EQ(xal_class_of(XAL_TALK_HELLO + 3), XAL_KIND_TALK);
}

// The layouts come from the tables' descriptions, so what the compilers write is what the library reads.
TEST(RecordsLibrary, EachTablesLayoutIsItsDescriptions) {
  for (const XalRegisteredTable& registered : xal::registry::all()) {
    const XalTableDescription& table = *registered.description;
    SCOPED_TRACE(std::string(table.word));
    const xal_layout* layout = xal_layout_of(table.classBits);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->word, table.word);
    EXPECT_EQ(layout->record_file, table.recordFile);
    // Compared by ASSERT, so the test stops at a layout with a different number of parts.
    ASSERT_EQ(layout->part_count, table.parts.size());
    // The C layout holds a number where the description gives a bool, so it is compared with 0
    // first.
    EXPECT_EQ(layout->numbered != 0, numbersItsKeywords(table));
    EXPECT_EQ(layout->list_name != nullptr, endsInList(table));
  }
}

}  // namespace
