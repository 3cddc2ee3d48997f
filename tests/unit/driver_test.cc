// The run sequence in-process: verdicts, the record file and writing over the source.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <unistd.h>

#include "character_tool.h"
#include "clue_tool.h"
#include "death_tool.h"
#include "support/console.h"
#include "support/files.h"
#include "support/in_process.h"
#include "support/messages.h"
#include "talk_tool.h"

namespace {

// The console of a run that must end with status 0.
template <class Node>
std::string runTool(const XalTool<Node>& tool, const std::vector<std::string>& args, size_t* arenaGrowth = nullptr) {
  const xaltest::InProcessRun r = xaltest::runInProcess(tool, args);
  EXPECT_EQ(r.status, 0);
  if (arenaGrowth != nullptr) *arenaGrowth = r.arenaGrowth;
  return r.console;
}

// Whatever the record file is, the records and the console come out the same,
// the source itself (written over, every text kept) included; only where they
// can be written while the source is read differs.
struct RecordTarget {
  const char* name;
  void (*prepare)(const std::string& source, const std::string& record);  // null: the record file is the source
};

const RecordTarget kRecordTargets[] = {
    {"a new file", [](const std::string&, const std::string&) {}},
    {"the source itself", nullptr},
    {"a longer old file", [](const std::string&, const std::string& record) {
       xaltest::writeFile(record, std::string(5000, 'x'));
     }},
    {"a symbolic link to the source", [](const std::string& source, const std::string& record) {
       ASSERT_EQ(::symlink(source.c_str(), record.c_str()), 0);
     }},
    {"a hard link to the source", [](const std::string& source, const std::string& record) {
       ASSERT_EQ(::link(source.c_str(), record.c_str()), 0);
     }},
};

// Two tables, so that texts of more than one layout are kept when the source goes.
struct SmallTable {
  const char* name;
  std::string source;
  std::string records;
  std::string (*compile)(const std::vector<std::string>& args);
};

const SmallTable kSmallTables[] = {
    {"death", "3\tabc\n12\tdefgh\nEND OF FILE\t",
     std::string("\x03\0\0\x10\0\0\0\0abc\0\x0C\0\0\x10\0\0\0\0defgh\0", 26),
     [](const std::vector<std::string>& args) { return runTool(kDeathTool, args); }},
    {"talk", "HELLO\t2\tALAQUA\t7\tabc\nEND OF FILE\t",
     std::string("\x02\0\x03\x80\x01\0\0\x08\x07\0\0\0abc\0", 16),
     [](const std::vector<std::string>& args) { return runTool(kTalkTool, args); }},
};

TEST(Driver, EveryKindOfRecordFileReceivesTheSameRecords) {
  for (const SmallTable& table : kSmallTables) {
    for (const RecordTarget& target : kRecordTargets) {
      SCOPED_TRACE(std::string(table.name) + ", " + target.name);
      xaltest::TempDir dir;
      const std::string source = dir.file("table.txt");
      const std::string record = target.prepare != nullptr ? dir.file("table.dat") : source;
      xaltest::writeFile(source, table.source);
      if (target.prepare != nullptr) target.prepare(source, record);
      EXPECT_EQ(table.compile({source, record}), xaltest::kBreak + xaltest::kDidntFail);
      EXPECT_EQ(xaltest::readFile(record), table.records);
    }
  }
}

// Records written as they are read give their memory to the next record: the
// file holds the same bytes as one written from the whole list after the parse
// (writing over the source forces that), list lengths changing from record to
// record included, and the arena never grows past its first chunk.
TEST(Driver, RecordsWrittenAsTheyAreReadReuseTheirMemory) {
  std::string table;
  for (int i = 0; i < 20000; ++i) {
    table += std::to_string(i + 1) + "\t";
    // Zeros are passed over to the first non-zero item: a stale link behind
    // a list that holds only zeros would find an old one.
    for (int item = 0; item <= (i * 7) % 5; ++item) table += "0,";
    if (i % 3 == 0) table += std::to_string(i + 1) + ",";
    table += "\tdetails of clue " + std::to_string(i) + "\n";
  }
  table += "END OF FILE\t";
  xaltest::TempDir dir;
  const std::string source = dir.file("clues.txt");
  const std::string overwritten = dir.file("overwritten.txt");
  const std::string record = dir.file("clues.dat");
  xaltest::writeFile(source, table);
  xaltest::writeFile(overwritten, table);
  size_t earlyGrowth = 0;
  size_t lateGrowth = 0;
  EXPECT_EQ(runTool(kClueTool, {source, record}, &earlyGrowth), xaltest::kBreak + xaltest::kDidntFail);
  EXPECT_EQ(runTool(kClueTool, {overwritten, overwritten}, &lateGrowth), xaltest::kBreak + xaltest::kDidntFail);
  const std::string written = xaltest::readFile(record);
  EXPECT_GT(written.size(), size_t{20000} * 16);
  EXPECT_TRUE(written == xaltest::readFile(overwritten));
  EXPECT_LT(earlyGrowth, lateGrowth);
  EXPECT_LE(earlyGrowth, size_t{2} << 16);
}

// Records are written while the source is read only to a regular file (or a
// new one) that is neither the source nor the console.
TEST(Driver, RecordFileIsOpenedBeforeTheParseOnlyWhenThatIsSafe) {
  xaltest::TempDir dir;
  const std::string source = dir.file("src.txt");
  const std::string other = dir.file("other.dat");
  const std::string sourceLink = dir.file("link.dat");
  xaltest::writeFile(source, "END OF FILE\t");
  xaltest::writeFile(other, "old");
  ASSERT_EQ(::symlink(source.c_str(), sourceLink.c_str()), 0);
  xaltest::Console console;
  const std::string consoleFile = "/proc/self/fd/" + std::to_string(console.out()->fd);
  const struct {
    std::string record;
    bool early;
  } cases[] = {
      {dir.file("new.dat"), true}, {other, true},         {source, false},       {sourceLink, false},
      {dir.path(), false},         {"/dev/null", false}, {consoleFile, false}, {dir.file("no/such.dat"), false},
  };
  for (const bool large : {false, true}) {  // written on this thread, or on a second one
    xaltest::writeFile(other, "old");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.record + (large ? ", large" : ""));
      XalOut missingSource;
      EXPECT_FALSE(xal::driver::openRecordFileEarly(&missingSource, c.record.c_str(), large,
                                                    dir.file("gone.txt").c_str(), console.out()));
      XalOut file;
      EXPECT_EQ(xal::driver::openRecordFileEarly(&file, c.record.c_str(), large, source.c_str(), console.out()),
                c.early);
      if (c.early) {
        EXPECT_TRUE(xal::out::close(&file));
      }
    }
    EXPECT_EQ(xaltest::readFile(other), "");
    EXPECT_EQ(xaltest::readFile(source), "END OF FILE\t");
  }
}

TEST(Driver, HeadRecordFailureSkipsTheParseAndTheRecordFile) {
  xaltest::TempDir dir;
  const std::string source = dir.file("d.txt");
  const std::string record = dir.file("d.dat");
  xaltest::writeFile(source, "3\tabc\nEND OF FILE\t");
  const xaltest::InProcessRun r = xaltest::runInProcess(kDeathTool, {source, record}, {"XalEditDeath", 1, {}});
  EXPECT_EQ(r.console, xaltest::kRecordAlloc + xaltest::kFailed);
  EXPECT_EQ(r.allocations, 1u);
  bool exists = true;
  xaltest::readFile(record, &exists);
  EXPECT_FALSE(exists);
}

TEST(Driver, VerdictTellsFailureFromSuccess) {
  EXPECT_EQ(xal::driver::verdict(1), xaltest::kDidntFail);
  EXPECT_EQ(xal::driver::verdict(255), xaltest::kFailed);
  EXPECT_EQ(xal::driver::verdict(0), xaltest::kFailed);
}

}  // namespace

namespace {

// Reads a mapped source that is cut short under the reader; never returns.
[[noreturn]] void readSourceCutShort(const std::string& path, XalOut* console, const char* recordFile = nullptr) {
  xal::driver::prepareProcess(console);
  xal::driver::watchRecordFile(recordFile);
  XalSource source;
  if (xal::source::openFile(&source, path.c_str()) != xal::source::OPEN_OK || !source.direct) ::_exit(3);
  if (::truncate(path.c_str(), 0) != 0) ::_exit(4);
  char text[80];
  XalField field{text, sizeof text, 0};
  while (fnXalEditGetField(&field, &source, '\n') == XAL_FIELD_OK) {
  }
  ::_exit(5);
}

// A source cut short while it is read (another program rewriting it) ends the
// run with a message and the verdict, not with a signal.
TEST(DriverDeathTest, SourceCutShortUnderTheRunEndsWithAMessage) {
  xaltest::TempDir dir;
  const std::string path = dir.file("deaths.txt");
  std::string bytes;
  while (bytes.size() < (size_t{3} << 20)) bytes += "7\tsome description of a death\n";
  xaltest::writeFile(path, bytes + "END OF FILE\t");
  xaltest::Console console;
  EXPECT_EXIT(readSourceCutShort(path, console.out()), testing::ExitedWithCode(0), "");
  EXPECT_EQ(console.text(), xaltest::kUnreadable + xaltest::kFailed);
}

// A record file that was being written while the source was read would be
// left torn: it is removed.
TEST(DriverDeathTest, SourceCutShortRemovesTheRecordFileBeingWritten) {
  xaltest::TempDir dir;
  const std::string path = dir.file("deaths.txt");
  const std::string record = dir.file("deaths.dat");
  std::string bytes;
  while (bytes.size() < (size_t{3} << 20)) bytes += "7\tsome description of a death\n";
  xaltest::writeFile(path, bytes + "END OF FILE\t");
  xaltest::writeFile(record, "partial");
  xaltest::Console console;
  EXPECT_EXIT(readSourceCutShort(path, console.out(), record.c_str()), testing::ExitedWithCode(0), "");
  bool exists = true;
  xaltest::readFile(record, &exists);
  EXPECT_FALSE(exists);
}

}  // namespace
